// Writes the small OGG Vorbis file the engine's audio tests decode:
//   tests/fixtures/audio/tone_stereo.ogg  0.25 s, 22050 Hz, stereo: 440 Hz on the left,
//                                         660 Hz on the right, each at half scale.
// Usage: make_audio_fixtures OUTPUT_DIR
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
// Synthesizes two sine tones and encodes them to Ogg Vorbis in one pass. Samples go through the
// Vorbis analysis state as blocks, come out as packets, and are gathered by the Ogg stream into
// pages that WritePages puts in the file. The three header packets must go in before any audio,
// and the end must be signalled before the blocks are drained.
constexpr int RATE = 22050;
// Integer division drops the half frame: 22050 / 4 gives 5512, just under a quarter second.
constexpr int FRAMES = RATE / 4;
constexpr double PI = 3.14159265358979323846;

// Without flush, only pages libogg considers full come out and the rest waits in the stream; with
// it, the remainder is forced out. Stops at the first short write.
bool WritePages(ogg_stream_state& os, FILE* out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
        if (std::fwrite(page.header, 1, page.header_len, out) != static_cast<size_t>(page.header_len))
            return false;
        if (std::fwrite(page.body, 1, page.body_len, out) != static_cast<size_t>(page.body_len)) return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    std::string path = std::string(argv[1]) + "/tone_stereo.ogg";
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        std::perror(path.c_str());
        return 1;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, RATE, 0.1f) != 0) return 1;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 20240601);  // fixed serial: the file is the same on every run

    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    // Flushing here makes the audio start on a fresh page, as Vorbis in Ogg requires.
    WritePages(os, out, true);

    float** buf = vorbis_analysis_buffer(&vd, FRAMES);
    for (int i = 0; i < FRAMES; ++i) {
        double t = static_cast<double>(i) / RATE;
        buf[0][i] = static_cast<float>(0.5 * std::sin(2 * PI * 440 * t));
        buf[1][i] = static_cast<float>(0.5 * std::sin(2 * PI * 660 * t));
    }
    vorbis_analysis_wrote(&vd, FRAMES);
    vorbis_analysis_wrote(&vd, 0);  // end of stream

    ogg_packet op;
    bool ok = true;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        while (vorbis_bitrate_flushpacket(&vd, &op)) {
            ogg_stream_packetin(&os, &op);
            // After one failed write, ok skips further writes while the loop still drains the
            // encoder.
            ok = ok && WritePages(os, out, false);
        }
    }
    ok = ok && WritePages(os, out, true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // fclose stands first so that it runs even after a failure; it can also report buffered data
    // that could not be written.
    ok = (std::fclose(out) == 0) && ok;
    if (!ok) {
        std::fprintf(stderr, "write failed: %s\n", path.c_str());
        return 1;
    }
    std::printf("wrote %s\n", path.c_str());
    return 0;
}
