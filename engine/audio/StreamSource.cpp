#include "engine/audio/StreamSource.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "engine/assets/Assets.h"

namespace engine {

// The whole file is read at open, through the safe reader (a theme is a few hundred kilobytes), and
// decoded from memory: a pipe or a device named like a theme is refused at once, never waited on.
struct OggSource::File {
    OggVorbis_File vf{};
    bool open = false;
    std::string bytes;
    size_t at = 0;
    ~File() {
        if (open) ov_clear(&vf);
    }

    static size_t Read(void* out, size_t size, size_t count, void* self) {
        File& f = *static_cast<File*>(self);
        if (size == 0) return 0;
        const size_t n = std::min(count, (f.bytes.size() - f.at) / size);
        std::memcpy(out, f.bytes.data() + f.at, n * size);
        f.at += n * size;
        return n;
    }
    static int Seek(void* self, ogg_int64_t offset, int whence) {
        File& f = *static_cast<File*>(self);
        const ogg_int64_t base = whence == SEEK_SET   ? 0
                                 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f.at)
                                 : whence == SEEK_END ? static_cast<ogg_int64_t>(f.bytes.size())
                                                      : -1;
        if (base < 0 || base + offset < 0 || base + offset > static_cast<ogg_int64_t>(f.bytes.size()))
            return -1;
        f.at = static_cast<size_t>(base + offset);
        return 0;
    }
    static long Tell(void* self) { return static_cast<long>(static_cast<File*>(self)->at); }
};

std::unique_ptr<OggSource> OggSource::Open(const std::string& fullPath) {
    std::unique_ptr<OggSource> src(new OggSource);
    src->m_path = fullPath;
    src->m_file = std::make_unique<File>();
    src->m_file->bytes = Assets::ReadFile(fullPath, "music");
    const ov_callbacks callbacks{&File::Read, &File::Seek, nullptr, &File::Tell};
    if (ov_open_callbacks(src->m_file.get(), &src->m_file->vf, nullptr, 0, callbacks) != 0)
        throw AssetError("cannot decode music (not Ogg Vorbis): " + fullPath);
    src->m_file->open = true;
    const vorbis_info* info = ov_info(&src->m_file->vf, -1);
    const ogg_int64_t total = ov_pcm_total(&src->m_file->vf, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0 || total <= 0)
        throw AssetError("unusable music (1 or 2 channels and some samples wanted): " + fullPath);
    src->m_channels = info->channels;
    src->m_rate = static_cast<int>(info->rate);
    src->m_frames = static_cast<size_t>(total);
    return src;
}

OggSource::~OggSource() = default;

bool OggSource::ReadLooping(int16_t* out, size_t frames) {
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(m_channels);
    char* dst = reinterpret_cast<char*>(out);
    size_t left = frames * frameBytes;
    int failures = 0;
    while (left > 0) {
        int section = 0;
        const int chunk = static_cast<int>(std::min<size_t>(left, 1 << 16));
        // Little-endian host order, signed 16-bit.
        const long got = ov_read(&m_file->vf, dst, chunk, 0, 2, 1, &section);
        if (got > 0) {
            dst += got;
            left -= static_cast<size_t>(got);
            failures = 0;
            continue;
        }
        // The end of the pass (0) or a damaged page (< 0): on from the start. A file that gives
        // nothing twice in a row is broken; the rest is silence.
        if (++failures > 2 || ov_pcm_seek(&m_file->vf, 0) != 0) {
            std::memset(dst, 0, left);
            return false;
        }
    }
    return true;
}

void OggSource::Seek(size_t frame) {
    ov_pcm_seek(&m_file->vf, static_cast<ogg_int64_t>(frame % std::max<size_t>(1, m_frames)));
}

}  // namespace engine
