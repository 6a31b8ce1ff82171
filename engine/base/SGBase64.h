#pragma once

// A tolerant Base64 decoder (standard alphabet, "=" padding): bytes outside the
// alphabet are skipped and the first "=" ends the text.

namespace sg {

// Decodes into out, which must hold at least inLength * 3 / 4 + 1 bytes, and stores
// the decoded count. Returns the number of errors: 1 when a lone symbol precedes
// "=", else 0.
int base64DecodeInto(const unsigned char* in, unsigned int inLength, unsigned char* out,
                     unsigned int* outLength);

// Decodes into a new buffer (free with delete[]) and returns its length; on an
// error the buffer is discarded, *out is null and the result 0.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

} // namespace sg
