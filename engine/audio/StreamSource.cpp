#include "engine/audio/StreamSource.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "engine/assets/Assets.h"

namespace engine {

struct OggSource::File {
    OggVorbis_File vf{};
    bool open = false;
    ~File() {
        if (open) ov_clear(&vf);
    }
};

std::unique_ptr<OggSource> OggSource::Open(const std::string& fullPath) {
    std::unique_ptr<OggSource> src(new OggSource);
    src->m_path = fullPath;
    src->m_file = std::make_unique<File>();
    if (ov_fopen(fullPath.c_str(), &src->m_file->vf) != 0)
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
