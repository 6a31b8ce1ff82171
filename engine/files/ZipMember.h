#pragma once

#include <cstdint>

// Shared by the zip readers: reads the archive's current member whole.
namespace sg {

// `archive` is a minizip unzFile positioned on the member. Returns a new[]
// buffer with exactly the member's declared size and sets *size, or null
// when the member is over the size cap, cannot be opened, is short, or fails
// its checksum.
unsigned char* sgpReadCurrentZipMember(void* archive, std::uint64_t* size);

} // namespace sg
