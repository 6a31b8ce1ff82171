#pragma once

// The plain types of the sound runtime's interface: results, ids, vectors and
// the modes its calls take.
enum SOUNDRT_RESULT {
    SOUNDRT_OK = 0,
    SOUNDRT_ERR_INVALID_PARAM,
    SOUNDRT_ERR_HEADER_MISMATCH,
    SOUNDRT_ERR_INITIALIZED,
    SOUNDRT_ERR_UNINITIALIZED,
    SOUNDRT_ERR_FILE_NOTFOUND,
    SOUNDRT_ERR_FILE_BAD,
    SOUNDRT_ERR_EVENT_NOTFOUND,
};

// A short English text for the result.
const char* SOUNDRT_ErrorString(SOUNDRT_RESULT result);

// The interface version callers are built for.
const unsigned int SOUNDRT_VERSION = 0x00010301;

struct SOUNDRT_GUID
{
    unsigned int Data1;
    unsigned short Data2;
    unsigned short Data3;
    unsigned char Data4[8];
};

struct SOUNDRT_VECTOR
{
    float x, y, z;
};

struct SOUNDRT_3D_ATTRIBUTES
{
    SOUNDRT_VECTOR position;
    SOUNDRT_VECTOR velocity;
    SOUNDRT_VECTOR forward;
    SOUNDRT_VECTOR up;
};

enum SOUNDRT_OUTPUTTYPE {
    SOUNDRT_OUTPUTTYPE_AUTODETECT = 0, // the sound device when one opens, else silent
    SOUNDRT_OUTPUTTYPE_NOSOUND = 1,    // silent, sounds still take their time
    SOUNDRT_OUTPUTTYPE_NOSOUND_NRT = 2, // no device: mixed only when render() asks
};

enum SOUNDRT_STUDIO_LOADING_MODE {
    SOUNDRT_STUDIO_LOAD_BEGIN_NOW = 0,
    SOUNDRT_STUDIO_LOAD_PROHIBITED = 1, // the sound loads when first played
};

enum SOUNDRT_STUDIO_STOP_MODE {
    SOUNDRT_STUDIO_STOP_ALLOWFADEOUT = 0,
    SOUNDRT_STUDIO_STOP_IMMEDIATE = 1,
};

enum SOUNDRT_STUDIO_PLAYBACK_STATE {
    SOUNDRT_STUDIO_PLAYBACK_PLAYING = 0,
    SOUNDRT_STUDIO_PLAYBACK_STOPPED = 1,
};

struct SOUNDRT_STUDIO_PARAMETER_DESCRIPTION
{
    const char* name;
    float minimum;
    float maximum;
    int type; // 0: set by the game
};
