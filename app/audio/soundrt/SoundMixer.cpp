/*
 * Turns the playing voices into interleaved stereo, block by block, with two threads sharing them
 * through atomics. start() fills in a voice, ranks it and pushes it on m_handed; mix() admits it,
 * runs mixVoice() over each listed voice, then the limiter and the tap. mixVoice() works out the
 * ramps of one block and hands each layer to skip() or mixLayer(), which picks the unchecked or
 * the bounded reader. A finished voice goes back through m_retired, and collect() drops the owning
 * reference. m_owned therefore has to keep a voice until it has come back, as the mixing thread
 * holds raw pointers only.
 */
#include "app/audio/soundrt/SoundMixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/audio/soundrt/SoundLimits.h"

namespace soundrt {

namespace {

// Gains and pitch move in blocks of this many frames, linearly inside one, the
// block ends following a one-pole curve: about 4 ms for gains, 10 ms for pitch.
const int kBlock = 128;
// Without a change under way, a voice is mixed in blocks this long.
const int kLongBlock = 1024;
// Time constants in frames: after this many frames, 1/e (about 37%) of the distance to the target
// is left.
const float kGainTime = 0.004f * kMixRate;
const float kPitchTime = 0.010f * kMixRate;
// The shortest stop: a cut without a click.
const int kCutFrames = 64;
// A pause glides down over this many frames (about 6 ms) before the voice holds, and
// up again from silence when it goes on.
const int kPauseFrames = 256;
// A gain this close to its target is there (-100 dB): no endless tail of
// ever smaller, in the end subnormal, numbers.
const float kSnap = 1e-5f;
const double kOne = 4294967296.0; // 1.0 in 32.32

// The share of the distance to a target still left after n frames, tabled at start-up so that
// mixing never calls exp(). Index kBlock is included because a full block looks up its own length;
// entry 0 is 1, no movement.
struct Decay
{
    float gain[kBlock + 1];
    float pitch[kBlock + 1];
    Decay()
    {
        for (int n = 0; n <= kBlock; ++n) {
            gain[n] = std::exp(-static_cast<float>(n) / kGainTime);
            pitch[n] = std::exp(-static_cast<float>(n) / kPitchTime);
        }
    }
};
const Decay kDecay;

// One step of the one-pole curve: from 1 towards 0 with decay 0.5 gives 0.5. Within snap it
// returns the target itself, which is what lets mixVoice() test for a steady voice with plain
// equality.
inline float approach(float from, float to, float decay, float snap)
{
    const float next = to + (from - to) * decay;
    return std::fabs(next - to) <= snap ? to : next;
}

// A finite gain within bounds; anything else is silence.
inline float saneGain(float g)
{
    // A value above the bound, infinity included, becomes kMaxGain. A negative one fails both
    // comparisons and gives 0, and so does NaN.
    return g >= 0.0f && g <= kMaxGain ? g : (g > kMaxGain ? kMaxGain : 0.0f);
}

// Too high gives 16, and 0 up to the minimum gives 1/16. Negative values and NaN fail every
// comparison and play at pitch 1. The result is always positive, so a layer's position never
// stands still or runs backwards.
inline float sanePitch(float p)
{
    return p >= kMinPitch && p <= kMaxPitch
               ? p
               : (p > kMaxPitch ? kMaxPitch : (p >= 0.0f && p < kMinPitch ? kMinPitch : 1.0f));
}

// Catmull-Rom weights at the fraction f between the second and third point.
struct Weights
{
    // The four weights sum to 1, so a constant signal keeps its level. At f = 0 they are 0, 1, 0,
    // 0, the sample itself; at f = 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625.
    float w0, w1, w2, w3;
    explicit Weights(float f)
    {
        const float f2 = f * f;
        w0 = f * (-0.5f + f * (1.0f - 0.5f * f));
        w1 = 1.0f + f2 * (-2.5f + 1.5f * f);
        w2 = f * (0.5f + f * (2.0f - 1.5f * f));
        w3 = f2 * (-0.5f + 0.5f * f);
    }
};

// The low 32 bits of a 32.32 position as 0 to 1: 0x80000000 gives 0.5. Rounding to float can yield
// exactly 1, where the weights pick the third point alone, so the curve stays continuous.
inline float fraction(std::uint64_t position)
{
    return static_cast<float>(static_cast<std::uint32_t>(position)) * (1.0f / 4294967296.0f);
}

#if defined(__SSE2__)
// A mono layer's block, four frames at a time: the four points of each frame's
// interpolation are one load, turned into four points of four frames.
template <bool Unit>
void mixMono(const float* s, std::uint64_t& position, std::int64_t step, std::int64_t slope,
             float gl, float dgl, float gr, float dgr, float* out, int n)
{
    // Lane k holds the gain of frame k: gl, gl + dgl, gl + 2 dgl, gl + 3 dgl. Each pass then moves
    // all lanes on by four frames' worth.
    const __m128 ramp = _mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f);
    __m128 gL = _mm_add_ps(_mm_set1_ps(gl), _mm_mul_ps(_mm_set1_ps(dgl), ramp));
    __m128 gR = _mm_add_ps(_mm_set1_ps(gr), _mm_mul_ps(_mm_set1_ps(dgr), ramp));
    const __m128 nextL = _mm_set1_ps(4.0f * dgl);
    const __m128 nextR = _mm_set1_ps(4.0f * dgr);
    std::uint64_t p = position;
    std::int64_t st = step;
    const float* base = s + (p >> 32);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128 v;
        if (Unit) {
            v = _mm_loadu_ps(base + i);
        } else {
            // In registers throughout: a round trip through memory would stall each load.
            const std::uint64_t p0 = p;
            // The step itself grows by slope after each frame, as in the scalar loop below. With
            // st = 10 and slope = 1 the four frames sit at 0, 10, 21 and 33, the next group starts
            // at 46 and st becomes 14.
            const std::uint64_t p1 = p0 + static_cast<std::uint64_t>(st);
            const std::uint64_t p2 = p1 + static_cast<std::uint64_t>(st + slope);
            const std::uint64_t p3 = p2 + static_cast<std::uint64_t>(st + 2 * slope);
            p = p3 + static_cast<std::uint64_t>(st + 3 * slope);
            st += 4 * slope;
            // Each load takes the samples from one before the position to two after it, so the
            // caller must have made sure that these exist.
            __m128 t0 = _mm_loadu_ps(s + (p0 >> 32) - 1);
            __m128 t1 = _mm_loadu_ps(s + (p1 >> 32) - 1);
            __m128 t2 = _mm_loadu_ps(s + (p2 >> 32) - 1);
            __m128 t3 = _mm_loadu_ps(s + (p3 >> 32) - 1);
            // Afterwards t0 holds the first point of all four frames, t1 the second, and so on,
            // ready for lane-wise arithmetic.
            _MM_TRANSPOSE4_PS(t0, t1, t2, t3);
            const __m128 x = _mm_set_ps(fraction(p3), fraction(p2), fraction(p1), fraction(p0));
            // The same cubic, by its differences: fewer operations than by its weights.
            const __m128 a1 = _mm_sub_ps(t2, t0);
            // With a1 and a3 this gives t1 + x/2 * (a1 + x * (a2 + x * a3)). At x = 0 that is t1,
            // and at x = 1 the terms cancel down to t2.
            const __m128 a2 =
                _mm_sub_ps(_mm_add_ps(_mm_add_ps(t0, t0), _mm_mul_ps(_mm_set1_ps(4.0f), t2)),
                           _mm_add_ps(_mm_mul_ps(_mm_set1_ps(5.0f), t1), t3));
            const __m128 a3 =
                _mm_add_ps(_mm_mul_ps(_mm_set1_ps(3.0f), _mm_sub_ps(t1, t2)), _mm_sub_ps(t3, t0));
            const __m128 poly = _mm_add_ps(a1, _mm_mul_ps(x, _mm_add_ps(a2, _mm_mul_ps(x, a3))));
            v = _mm_add_ps(t1, _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.5f), x), poly));
        }
        const __m128 l = _mm_mul_ps(v, gL);
        const __m128 r = _mm_mul_ps(v, gR);
        float* o = out + 2 * i;
        // Unpacking turns the lanes into L0 R0 L1 R1, then L2 R2 L3 R3. They are added to what is
        // in the buffer, since voices and layers sum there.
        _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), _mm_unpacklo_ps(l, r)));
        _mm_storeu_ps(o + 4, _mm_add_ps(_mm_loadu_ps(o + 4), _mm_unpackhi_ps(l, r)));
        gL = _mm_add_ps(gL, nextL);
        gR = _mm_add_ps(gR, nextR);
    }
    // The vector loop moved only its own registers, so the scalar gains are brought up to frame i
    // before the last one to three frames.
    gl += dgl * static_cast<float>(i);
    gr += dgr * static_cast<float>(i);
    for (; i < n; ++i) {
        float v;
        if (Unit) {
            v = base[i];
        } else {
            const Weights w(fraction(p));
            const float* q = s + (p >> 32) - 1;
            v = w.w0 * q[0] + w.w1 * q[1] + w.w2 * q[2] + w.w3 * q[3];
            p += static_cast<std::uint64_t>(st);
            st += slope;
        }
        out[2 * i] += v * gl;
        out[2 * i + 1] += v * gr;
        gl += dgl;
        gr += dgr;
    }
    // Unit reads through base and never moves p, so the n whole frames are added here.
    position = Unit ? position + (static_cast<std::uint64_t>(n) << 32) : p;
}
#endif

// One block of a layer away from its clip's ends: no bounds to check.
// Channels is the clip's, Downmix hears a stereo clip as one point, Unit reads
// at pitch 1 on whole frames (no interpolation needed).
template <int Channels, bool Downmix, bool Unit>
void mixInside(const float* s, std::uint64_t& position, std::int64_t step, std::int64_t slope,
               float gl, float dgl, float gr, float dgr, float* out, int n)
{
#if defined(__SSE2__)
    // Template constants decide the branches in this function, so each instance keeps a single
    // path and the loops carry no test per frame.
    if (Channels == 1) {
        mixMono<Unit>(s, position, step, slope, gl, dgl, gr, dgr, out, n);
        return;
    }
#endif
    std::uint64_t p = position;
    if (Unit) {
        // Samples are interleaved: frame j of a stereo clip starts at index 2 * j.
        const float* at = s + Channels * (p >> 32);
        for (int i = 0; i < n; ++i) {
            float l, r;
            if (Channels == 1) {
                l = r = at[i];
            } else if (Downmix) {
                l = r = 0.5f * (at[2 * i] + at[2 * i + 1]);
            } else {
                l = at[2 * i];
                r = at[2 * i + 1];
            }
            out[2 * i] += l * (gl + dgl * static_cast<float>(i));
            out[2 * i + 1] += r * (gr + dgr * static_cast<float>(i));
        }
        position = p + (static_cast<std::uint64_t>(n) << 32);
        return;
    }
    std::int64_t st = step;
    for (int i = 0; i < n; ++i) {
        const size_t j = static_cast<size_t>(p >> 32);
        const Weights w(fraction(p));
        float l, r;
        if (Channels == 1) {
            const float* q = s + j - 1;
            l = r = w.w0 * q[0] + w.w1 * q[1] + w.w2 * q[2] + w.w3 * q[3];
        } else {
            // Starts one frame before the position; left samples then lie at the even offsets and
            // right ones at the odd.
            const float* q = s + 2 * (j - 1);
            l = w.w0 * q[0] + w.w1 * q[2] + w.w2 * q[4] + w.w3 * q[6];
            r = w.w0 * q[1] + w.w1 * q[3] + w.w2 * q[5] + w.w3 * q[7];
            if (Downmix) {
                l = r = 0.5f * (l + r);
            }
        }
        out[2 * i] += l * gl;
        out[2 * i + 1] += r * gr;
        gl += dgl;
        gr += dgr;
        p += static_cast<std::uint64_t>(st);
        st += slope;
    }
    position = p;
}

// A frame of the clip by index, looped round or silent past its ends.
inline float at(const Clip& clip, std::int64_t j, int channel, bool loop)
{
    // Signed, because callers ask for the frame before the first one, index -1.
    const std::int64_t frames = static_cast<std::int64_t>(clip.frames());
    if (j < 0 || j >= frames) {
        if (!loop) {
            return 0.0f;
        }
        // % keeps the sign in C++, hence the second round: with 10 frames, -1 gives -1, then 9; 12
        // gives 2. It also holds for a clip shorter than the four points read. frames must not be
        // 0, which start() sees to by dropping empty clips.
        j = ((j % frames) + frames) % frames;
    }
    return clip.samples[static_cast<size_t>(j * clip.channels + channel)];
}

// One block of a layer near an end of its clip: frame by frame, with the bounds.
void mixEdge(VoiceLayer& layer, bool loop, bool downmix, std::int64_t step, std::int64_t slope,
             float gl, float dgl, float gr, float dgr, float* out, int n)
{
    const Clip& clip = *layer.clip;
    // The first position past the clip, in the same 32.32 form as layer.position, so the two
    // compare directly.
    const std::uint64_t end = static_cast<std::uint64_t>(clip.frames()) << 32;
    std::uint64_t p = layer.position;
    std::int64_t st = step;
    for (int i = 0; i < n; ++i) {
        const std::int64_t j = static_cast<std::int64_t>(p >> 32);
        const Weights w(fraction(p));
        float l = 0.0f, r = 0.0f;
        for (int c = 0; c < clip.channels; ++c) {
            // Near the end of a one-shot clip the missing points count as 0, so the curve runs out
            // into silence instead of reading past the samples.
            const float v = w.w0 * at(clip, j - 1, c, loop) + w.w1 * at(clip, j, c, loop) +
                            w.w2 * at(clip, j + 1, c, loop) + w.w3 * at(clip, j + 2, c, loop);
            (c == 0 ? l : r) = v;
        }
        if (clip.channels == 1) {
            r = l;
        } else if (downmix) {
            l = r = 0.5f * (l + r);
        }
        if (out != nullptr) {
            out[2 * i] += l * gl;
            out[2 * i + 1] += r * gr;
        }
        gl += dgl;
        gr += dgr;
        p += static_cast<std::uint64_t>(st);
        st += slope;
        // A loop keeps its overshoot, so its timing does not drift: in a 10-frame clip, 9.5 plus a
        // step of 1.5 wraps to 1.0. The remainder also copes with a step longer than the whole
        // clip. A one-shot layer stops here and leaves the rest of the buffer as it was.
        if (p >= end) {
            if (!loop) {
                layer.done = true;
                break;
            }
            p %= end;
        }
    }
    layer.position = p;
}

// Moves the layer on without a sound.
void skip(VoiceLayer& layer, bool loop, std::int64_t step, std::int64_t slope, int n)
{
    const std::uint64_t end = static_cast<std::uint64_t>(layer.clip->frames()) << 32;
    const std::int64_t nn = n;
    // The sum of the n growing steps in closed form, landing where the mixing loops would: step
    // 10, slope 1 and n = 4 give 40 + 6 = 46. A voice that goes silent and comes back is thus
    // still in time.
    const std::uint64_t moved = static_cast<std::uint64_t>(step * nn + slope * (nn * (nn - 1) / 2));
    layer.position += moved;
    if (layer.position >= end) {
        if (loop) {
            layer.position %= end;
        } else {
            layer.done = true;
        }
    }
}

// A block of a layer: away from the clip's ends without checks, by them frame by frame.
void mixLayer(VoiceLayer& layer, bool loop, bool downmix, std::int64_t step, std::int64_t slope,
              float gl, float dgl, float gr, float dgr, float* out, int n)
{
    const Clip& clip = *layer.clip;
    const std::int64_t frames = static_cast<std::int64_t>(clip.frames());
    const float* s = clip.samples.data();
    const bool stereo = clip.channels == 2;
    // Each pass covers one run, inside or edge, so a block that crosses a loop point goes inside,
    // edge, inside. A one-shot layer leaves the loop as soon as mixEdge() marks it done.
    for (int done = 0; done < n && !layer.done;) {
        const int left = n - done;
        const std::int64_t first = static_cast<std::int64_t>(layer.position >> 32);
        // Pitch may rise or fall across the run; taking the larger end makes the count below hold
        // for both.
        const std::int64_t fastest = std::max(step, step + slope * left);
        // Frames whose four points all lie inside the clip.
        const std::int64_t room = frames - 4 - first;
        int inside = 0;
        // The point before the position is read too, so frame 0 belongs to the edge. Example: 100
        // frames, first = 80, pitch 2: room is 16 and inside 8, the last frame reads around 94 up
        // to 96. The run ends short of the clip's end, so it needs no wrap.
        if (first >= 1 && room > 0 && fastest > 0) {
            inside = static_cast<int>(std::min<std::int64_t>(left, (room << 32) / fastest));
        }
        float* o = out + 2 * done;
        int k = inside;
        if (inside >= 4) {
            // Only with a step of exactly 1, no glide and no fraction does every read fall on a
            // sample; otherwise interpolation is needed.
            const bool unit = step == (std::int64_t(1) << 32) && slope == 0 &&
                              static_cast<std::uint32_t>(layer.position) == 0;
            std::uint64_t& p = layer.position;
            if (unit) {
                if (!stereo) {
                    mixInside<1, false, true>(s, p, step, slope, gl, dgl, gr, dgr, o, k);
                } else if (downmix) {
                    mixInside<2, true, true>(s, p, step, slope, gl, dgl, gr, dgr, o, k);
                } else {
                    mixInside<2, false, true>(s, p, step, slope, gl, dgl, gr, dgr, o, k);
                }
            } else if (!stereo) {
                mixInside<1, false, false>(s, p, step, slope, gl, dgl, gr, dgr, o, k);
            } else if (downmix) {
                mixInside<2, true, false>(s, p, step, slope, gl, dgl, gr, dgr, o, k);
            } else {
                mixInside<2, false, false>(s, p, step, slope, gl, dgl, gr, dgr, o, k);
            }
        } else {
            // At most eight frames at a time, so that after a wrap the faster path is tried again
            // soon. It is at least one frame, so the loop always gets on even when inside is 0.
            k = std::min(left, 8);
            mixEdge(layer, loop, downmix, step, slope, gl, dgl, gr, dgr, o, k);
        }
        // Gains and step move on by the frames just done, so the next run joins the ramps without
        // a jump.
        gl += dgl * static_cast<float>(k);
        gr += dgr * static_cast<float>(k);
        step += slope * k;
        done += k;
    }
}

// Flush-to-zero and denormals-are-zero while the mix runs on this thread.
class FlushDenormals
{
public:
#if defined(__SSE2__)
    FlushDenormals() : m_saved(_mm_getcsr())
    {
        // Both flags are or-ed in, leaving the rounding mode and exception masks as they were.
        _mm_setcsr(m_saved | 0x8040u);
    }
    // The thread belongs to the caller or the sound device, so its floating-point mode is put back
    // when mix() returns by any path.
    ~FlushDenormals()
    {
        _mm_setcsr(m_saved);
    }

private:
    unsigned int m_saved;
#endif
};

} // namespace

// The array gets its final size here: layers hold atomics and can be neither copied nor moved, and
// the mixing thread reads them by address.
Voice::Voice(std::vector<std::shared_ptr<const Clip>> clips, bool repeat)
    : layers(new VoiceLayer[clips.size()]), layerCount(clips.size()), loop(repeat)
{
    for (size_t k = 0; k < layerCount; ++k) {
        layers[k].clip = std::move(clips[k]);
    }
}

Mixer::Mixer() = default;

Mixer::~Mixer()
{
    // clear() works on the mixing thread's own list, so no render may be running when a mixer is
    // destroyed.
    clear();
    delete m_tap.exchange(nullptr);
}

std::shared_ptr<Voice> Mixer::start(std::vector<std::shared_ptr<const Clip>> clips, bool loop,
                                    const std::vector<float>& left, const std::vector<float>& right,
                                    float pitch, bool paused, bool downmix)
{
    // Layers without a sound are left out: nothing to read.
    clips.erase(std::remove_if(clips.begin(), clips.end(),
                               [](const std::shared_ptr<const Clip>& c) {
                                   return !c || c->frames() == 0 || c->channels < 1 ||
                                          c->channels > 2;
                               }),
                clips.end());
    auto voice = std::make_shared<Voice>(std::move(clips), loop);
    // Ended voices go first, so the new one is ranked only against those still owned.
    collect();
    setTargets(*voice, left, right, pitch, paused, downmix);
    // With nothing to play the voice is never handed over; the caller gets it back already ended.
    if (voice->layerCount == 0) {
        voice->ended = true;
        return voice;
    }
    // Its index in m_owned, kept up to date by collect() so that a voice can be removed without a
    // search.
    voice->owned = m_owned.size();
    m_owned.push_back(voice);
    // Ranked before the hand-over: the first mix already sees silenced, so a voice without a
    // channel starts at gain 0 instead of sounding briefly.
    arrange();
    // A failed exchange reloads head, so the link is written anew on each try. The release pairs
    // with the acquire in admit(): everything set above is visible once the voice is found on the
    // list.
    Voice* head = m_handed.load(std::memory_order_relaxed);
    do {
        voice->handed = head;
    } while (!m_handed.compare_exchange_weak(head, voice.get(), std::memory_order_release,
                                             std::memory_order_relaxed));
    return voice;
}

void Mixer::setTargets(Voice& voice, const std::vector<float>& left,
                       const std::vector<float>& right, float pitch, bool paused, bool downmix)
{
    // A layer without a gain in the vectors gets 0 and is silent.
    for (size_t k = 0; k < voice.layerCount; ++k) {
        voice.layers[k].targetLeft.store(saneGain(k < left.size() ? left[k] : 0.0f),
                                         std::memory_order_relaxed);
        voice.layers[k].targetRight.store(saneGain(k < right.size() ? right[k] : 0.0f),
                                          std::memory_order_relaxed);
    }
    voice.targetPitch.store(sanePitch(pitch), std::memory_order_relaxed);
    voice.downmix.store(downmix, std::memory_order_relaxed);
    // Stored last, with release; mixVoice() loads it first, with acquire. A mix that reads this
    // store therefore sees the gains, pitch and downmix written before it.
    voice.paused.store(paused, std::memory_order_release);
}

void Mixer::stop(Voice& voice, float seconds)
{
    // NaN or infinity counts as 0 seconds, the shortest stop, which the next line turns into
    // kCutFrames.
    const float bounded =
        std::isfinite(seconds) ? std::min(std::max(seconds, 0.0f), kMaxFade) : 0.0f;
    const int frames = std::max(kCutFrames, static_cast<int>(std::lround(bounded * kMixRate)));
    voice.stopping = true;
    // A stop never lengthens a fade already running.
    int asked = voice.stopFrames.load(std::memory_order_relaxed);
    // A negative value means no request is waiting. With 1000 frames waiting, 500 replaces it and
    // 2000 does not. The mix may take the request in between; the exchange then fails, asked reads
    // -1 and the new length is stored.
    while ((asked < 0 || frames < asked) &&
           !voice.stopFrames.compare_exchange_weak(asked, frames, std::memory_order_release,
                                                   std::memory_order_relaxed)) {
    }
}

void Mixer::clear()
{
    // Voices still waiting on m_handed join the list first, so no raw pointer is left behind when
    // m_owned is emptied.
    admit();
    while (m_first != nullptr) {
        Voice* voice = m_first;
        unlink(*voice);
        voice->ended = true;
    }
    m_retired.store(nullptr);
    for (auto& voice : m_owned) {
        voice->ended = true;
    }
    m_owned.clear();
}

void Mixer::collect()
{
    // The whole list is taken at once; the acquire pairs with the release in retire().
    Voice* voice = m_retired.exchange(nullptr, std::memory_order_acquire);
    bool freed = false;
    while (voice != nullptr) {
        // Read before the removal below, which may free the voice and its link with it.
        Voice* next = voice->retired;
        const size_t at = voice->owned;
        if (at < m_owned.size() && m_owned[at].get() == voice) {
            // The last voice moves into the gap and learns its new index, so removal costs the
            // same however many voices there are.
            std::swap(m_owned[at], m_owned.back());
            m_owned[at]->owned = at;
            m_owned.pop_back(); // may free the voice: it is no longer read
        }
        voice = next;
        freed = true;
    }
    // Above the channel count the ranking is redone on each call, as gains or pauses may have
    // changed since.
    if (freed || static_cast<int>(m_owned.size()) > m_channels) {
        arrange();
    }
}

void Mixer::setChannels(int channels)
{
    m_channels = std::max(1, channels);
    arrange();
}

void Mixer::arrange()
{
    // Room for all: every voice is heard, including those that were virtual until now.
    if (static_cast<int>(m_owned.size()) <= m_channels) {
        for (auto& voice : m_owned) {
            voice->silenced.store(false, std::memory_order_relaxed);
        }
        return;
    }
    // The loudest voices have the channels; a paused or stopping one is least heard.
    m_ranking.clear();
    for (auto& voice : m_owned) {
        float loudest = 0.0f;
        for (size_t k = 0; k < voice->layerCount; ++k) {
            loudest =
                std::max({loudest, voice->layers[k].targetLeft.load(std::memory_order_relaxed),
                          voice->layers[k].targetRight.load(std::memory_order_relaxed)});
        }
        if (voice->paused.load(std::memory_order_relaxed) || voice->stopping || voice->ended) {
            // Below the 0 of a playing voice with zero gain, so even that one ranks ahead of
            // these.
            loudest = -1.0f;
        }
        m_ranking.emplace_back(loudest, voice.get());
    }
    // Ties keep the older voice heard.
    std::stable_sort(m_ranking.begin(), m_ranking.end(),
                     [](const std::pair<float, Voice*>& a, const std::pair<float, Voice*>& b) {
                         return a.first > b.first;
                     });
    // With two channels and loudest gains 0.9, 0.5 and 0.2, the third voice is silenced. The mix
    // glides its gains to 0 and back, so losing or regaining a channel makes no click.
    for (size_t i = 0; i < m_ranking.size(); ++i) {
        m_ranking[i].second->silenced.store(static_cast<int>(i) >= m_channels,
                                            std::memory_order_relaxed);
    }
}

void Mixer::setTap(Tap tap)
{
    Tap* fresh = tap ? new Tap(std::move(tap)) : nullptr;
    // The pointer is swapped before the flag is read, while mix() raises the flag before it loads
    // the pointer. Once the flag reads false, a later render can only find the new tap, and the
    // old one may go. Calling this from inside the tap would wait for itself forever.
    Tap* old = m_tap.exchange(fresh);
    // The mixing thread may be inside the old tap: the main thread waits, not it.
    while (m_inTap.load()) {
        std::this_thread::yield();
    }
    delete old;
}

void Mixer::takeLoad(std::uint64_t& nanoseconds, std::uint64_t& frames)
{
    // Reading and resetting in one step, so time added by a render meanwhile is kept for the next
    // call.
    nanoseconds = m_nanoseconds.exchange(0);
    frames = m_frames.exchange(0);
}

int Mixer::voiceCount()
{
    collect();
    return static_cast<int>(m_owned.size());
}

int Mixer::audibleCount()
{
    collect();
    int heard = 0;
    for (auto& voice : m_owned) {
        heard += voice->silenced.load(std::memory_order_relaxed) ? 0 : 1;
    }
    return heard;
}

void Mixer::admit()
{
    Voice* voice = m_handed.exchange(nullptr, std::memory_order_acquire);
    // The list is newest first: put them in order of their starts.
    Voice* ordered = nullptr;
    // Turns the links round in place, without allocating: started as A, B, C the list arrives as
    // C, B, A and leaves as A, B, C.
    while (voice != nullptr) {
        Voice* next = voice->handed;
        voice->handed = ordered;
        ordered = voice;
        voice = next;
    }
    while (ordered != nullptr) {
        Voice* next = ordered->handed;
        ordered->previous = m_last;
        ordered->next = nullptr;
        (m_last != nullptr ? m_last->next : m_first) = ordered;
        m_last = ordered;
        ordered = next;
    }
}

void Mixer::unlink(Voice& voice)
{
    (voice.previous != nullptr ? voice.previous->next : m_first) = voice.next;
    (voice.next != nullptr ? voice.next->previous : m_last) = voice.previous;
    // mix() saves next before it retires a voice, so clearing the links does not cut its walk
    // short.
    voice.previous = voice.next = nullptr;
}

void Mixer::retire(Voice& voice)
{
    // Everything on the voice is finished before the push. Once the exchange succeeds the main
    // thread may free it, so it must not be touched after that.
    unlink(voice);
    voice.ended.store(true, std::memory_order_release);
    Voice* head = m_retired.load(std::memory_order_relaxed);
    do {
        voice.retired = head;
    } while (!m_retired.compare_exchange_weak(head, &voice, std::memory_order_release,
                                              std::memory_order_relaxed));
}

void Mixer::mix(float* out, int frames)
{
    const auto begin = std::chrono::steady_clock::now();
    FlushDenormals flush;
    admit();
    if (out != nullptr) {
        // Voices only add to the buffer, so it has to start from silence.
        std::fill(out, out + 2 * frames, 0.0f);
    }
    for (Voice* voice = m_first; voice != nullptr;) {
        Voice* next = voice->next;
        if (!mixVoice(*voice, out, frames)) {
            retire(*voice);
        }
        voice = next;
    }
    if (out != nullptr) {
        m_limiter.process(out, frames);
        // Raised before the pointer is loaded; in the other order setTap() could delete the tap
        // between the load and the call.
        m_inTap.store(true);
        if (Tap* tap = m_tap.load()) {
            (*tap)(out, frames);
        }
        m_inTap.store(false);
    }
    if (out == nullptr) {
        return;
    }
    m_frames.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_relaxed);
    m_nanoseconds.fetch_add(
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       std::chrono::steady_clock::now() - begin)
                                       .count()),
        std::memory_order_relaxed);
}

void Mixer::render(float* out, int frames)
{
    if (out != nullptr && frames > 0) {
        mix(out, frames);
    }
}

void Mixer::advance(int frames)
{
    if (frames > 0) {
        mix(nullptr, frames);
    }
}

void Mixer::render(std::int16_t* out, int frames)
{
    for (int done = 0; done < frames;) {
        // Longer requests are cut into pieces of m_chunk's size, so the tap runs once per piece.
        // The voices and the limiter keep their state between pieces, and the joins are not heard.
        const int n = std::min(kChunk, frames - done);
        mix(m_chunk, n);
        // The limiter keeps every sample within full scale.
        int i = 0;
#if defined(__SSE2__)
        const __m128 scale = _mm_set1_ps(32767.0f);
        for (; i + 8 <= 2 * n; i += 8) {
            // Rounds by the current mode, as lrint() does below, so the last samples match the
            // rest.
            const __m128i a = _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(m_chunk + i), scale));
            const __m128i b = _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(m_chunk + i + 4), scale));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * done + i), _mm_packs_epi32(a, b));
        }
#endif
        for (; i < 2 * n; ++i) {
            out[2 * done + i] = static_cast<std::int16_t>(std::lrint(m_chunk[i] * 32767.0f));
        }
        done += n;
    }
}

bool Mixer::mixVoice(Voice& voice, float* out, int frames)
{
    const bool paused = voice.paused.load(std::memory_order_acquire);
    // Taking the request resets it to -1, so one stop() starts at most one fade.
    const int asked = voice.stopFrames.exchange(-1, std::memory_order_acquire);
    // A fade under way yields only to one that ends sooner. With 400 of 1000 frames left the level
    // is 0.4, and a stop of 100 frames goes from 0.4 to 0.
    if (asked >= 0 && (voice.fadeTotal == 0 || asked < voice.fadeLeft)) {
        // From the level the running fade has reached, never back up to full.
        voice.fadeFrom = voice.fadeTotal == 0
                             ? 1.0f
                             : voice.fadeFrom * static_cast<float>(voice.fadeLeft) /
                                   static_cast<float>(voice.fadeTotal);
        voice.fadeTotal = asked;
        voice.fadeLeft = asked;
    }
    const bool silenced = voice.silenced.load(std::memory_order_relaxed);
    const bool downmix = voice.downmix.load(std::memory_order_relaxed);
    const float targetPitch = voice.targetPitch.load(std::memory_order_relaxed);
    if (voice.fresh) {
        voice.fresh = false;
        // Pitch and gains jump to their targets, since a voice not heard yet has nothing to glide
        // from.
        voice.pitch = targetPitch;
        // A voice started paused begins in silence.
        voice.pauseLevel = paused ? 0 : kPauseFrames;
        for (size_t k = 0; k < voice.layerCount; ++k) {
            VoiceLayer& layer = voice.layers[k];
            layer.left = silenced ? 0.0f : layer.targetLeft.load(std::memory_order_relaxed);
            layer.right = silenced ? 0.0f : layer.targetRight.load(std::memory_order_relaxed);
        }
    }
    const int pauseTarget = paused ? 0 : kPauseFrames;
    for (int done = 0; done < frames;) {
        // Returning before the layers are touched keeps their positions, so the voice goes on from
        // the same place. With a fade running, false ends it.
        if (paused && voice.pauseLevel == 0) {
            // Held where it is, silent; a stop ends it.
            return voice.fadeTotal == 0;
        }
        // Nothing moving: the rest of the render in one go.
        bool steady =
            voice.fadeTotal == 0 && voice.pauseLevel == pauseTarget && voice.pitch == targetPitch;
        for (size_t k = 0; steady && k < voice.layerCount; ++k) {
            const VoiceLayer& layer = voice.layers[k];
            steady = layer.done ||
                     (layer.left ==
                          (silenced ? 0.0f : layer.targetLeft.load(std::memory_order_relaxed)) &&
                      layer.right ==
                          (silenced ? 0.0f : layer.targetRight.load(std::memory_order_relaxed)));
        }
        // A long block is safe for the curves because every value already stands at its target.
        // Shorter blocks let a ramp follow its curve, and the limits below make a fade or pause
        // glide finish exactly at a block's end.
        int n = std::min(steady ? kLongBlock : kBlock, frames - done);
        if (voice.fadeTotal > 0) {
            if (voice.fadeLeft <= 0) {
                return false;
            }
            n = std::min(n, voice.fadeLeft);
        }
        // The pause's glide is a straight line that ends on a block's end.
        n = std::min(n, voice.pauseLevel != pauseTarget ? std::abs(pauseTarget - voice.pauseLevel)
                                                        : n);
        float fade0 = 1.0f, fade1 = 1.0f;
        if (voice.fadeTotal > 0) {
            // Levels at the start and end of this block: 64 frames from full level give 1 and 0 in
            // one block, and 256 frames give 1 to 0.5, then 0.5 to 0.
            const float step = voice.fadeFrom / static_cast<float>(voice.fadeTotal);
            fade0 = step * static_cast<float>(voice.fadeLeft);
            fade1 = step * static_cast<float>(voice.fadeLeft - n);
            voice.fadeLeft -= n;
        }
        if (voice.pauseLevel != pauseTarget) {
            const float scale = 1.0f / static_cast<float>(kPauseFrames);
            // The glide multiplies the fade, so a voice can do both at once. Going on from
            // silence, two blocks of 128 take it from 0 to 0.5 and then to 1.
            fade0 *= static_cast<float>(voice.pauseLevel) * scale;
            voice.pauseLevel += paused ? -n : n;
            fade1 *= static_cast<float>(voice.pauseLevel) * scale;
        }
        // The table ends at kBlock, while a steady block may be longer; there the distance is 0
        // and the decay has no effect.
        const int d = std::min(n, kBlock);
        const float pitch0 = voice.pitch;
        const float pitch1 = approach(pitch0, targetPitch, kDecay.pitch[d], 1e-6f);
        voice.pitch = pitch1;
        // Double, because a float has too few bits for a 32.32 step. The slope spreads the change
        // over n frames, so the next block starts near the pitch this one reached.
        const std::int64_t step = static_cast<std::int64_t>(static_cast<double>(pitch0) * kOne);
        const std::int64_t slope = static_cast<std::int64_t>(
            (static_cast<double>(pitch1) - static_cast<double>(pitch0)) * kOne / n);
        float* o = out != nullptr ? out + 2 * done : nullptr;
        bool alive = false;
        for (size_t k = 0; k < voice.layerCount; ++k) {
            VoiceLayer& layer = voice.layers[k];
            if (layer.done) {
                continue;
            }
            const float tl = silenced ? 0.0f : layer.targetLeft.load(std::memory_order_relaxed);
            const float tr = silenced ? 0.0f : layer.targetRight.load(std::memory_order_relaxed);
            const float l0 = layer.left, r0 = layer.right;
            layer.left = approach(l0, tl, kDecay.gain[d], kSnap);
            layer.right = approach(r0, tr, kDecay.gain[d], kSnap);
            // Curve and fades are multiplied at the block's two ends only; mixLayer() draws a
            // straight line between them, and the next block starts from the same value.
            const float gl0 = l0 * fade0, gr0 = r0 * fade0;
            const float gl1 = layer.left * fade1, gr1 = layer.right * fade1;
            // Silent at both ends means silent throughout: the layer only moves on. advance() and
            // virtual voices take this path.
            if (o == nullptr || (gl0 == 0.0f && gl1 == 0.0f && gr0 == 0.0f && gr1 == 0.0f)) {
                skip(layer, voice.loop, step, slope, n);
            } else {
                mixLayer(layer, voice.loop, downmix, step, slope, gl0,
                         (gl1 - gl0) / static_cast<float>(n), gr0,
                         (gr1 - gr0) / static_cast<float>(n), o, n);
            }
            alive = alive || !layer.done;
        }
        // Ends once every layer is done; looped layers never are, so such a voice ends only by a
        // stop or clear().
        if (!alive) {
            return false;
        }
        done += n;
    }
    // A fade that finished on the last frame, or a stopping voice whose pause has just gone
    // silent, ends now instead of at the next render.
    return !(voice.fadeTotal > 0 && (voice.fadeLeft <= 0 || (paused && voice.pauseLevel == 0)));
}

} // namespace soundrt
