#include "core/wav/bytesource.h"

#include <cstring>
#include <limits>
#include <sys/types.h>

bool FileSource::seek(std::uint64_t pos)
{
    if (pos > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return false;
    return fseeko(file_, static_cast<off_t>(pos), SEEK_SET) == 0;
}

std::size_t FileSource::read(void* dst, std::size_t n)
{
    return std::fread(dst, 1, n, file_);
}

bool MemorySource::seek(std::uint64_t pos)
{
    pos_ = pos;
    return true;
}

std::size_t MemorySource::read(void* dst, std::size_t n)
{
    if (pos_ >= size_)
        return 0;
    const std::size_t left = size_ - static_cast<std::size_t>(pos_);
    const std::size_t k = n < left ? n : left;
    if (k > 0)
        std::memcpy(dst, data_ + pos_, k);
    pos_ += k;
    return k;
}
