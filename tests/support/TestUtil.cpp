/*
 * Builds folder names from the process id and a counter, so concurrent test processes stay apart.
 */
#include "TestUtil.h"

#include <unistd.h>
#include <random>

namespace testutil {

TempDir::TempDir() {
    static int counter = 0;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        m_path = base / ("sortline-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::error_code ec;
        // False for a folder that already exists, so a leftover is skipped, not reused.
        if (std::filesystem::create_directory(m_path, ec)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // Passing ec keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

}  // namespace testutil
