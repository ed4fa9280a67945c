// Runs a fuzz target without libFuzzer: every file of the corpus folder, then seeded mutations of
// each (bytes flipped, cut short, length bytes set to 255), so CI exercises the readers on hostile
// input with a repeatable run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER [MUTATIONS]\n", argv[0]);
        return 1;
    }
    const int mutations = argc > 2 ? std::atoi(argv[2]) : 200;
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(argv[1]))
        if (item.is_regular_file())
            files.push_back(item.path());
    if (files.empty()) {
        std::fprintf(stderr, "no corpus file in %s\n", argv[1]);
        return 1;
    }
    std::mt19937 random(20261212);
    std::size_t runs = 0;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> seed{std::istreambuf_iterator<char>(in), {}};
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
        ++runs;
        for (int m = 0; m < mutations; ++m) {
            std::vector<std::uint8_t> data = seed;
            if (!data.empty()) {
                const int edits = 1 + int(random() % 16);
                for (int e = 0; e < edits; ++e) {
                    const std::size_t at = random() % data.size();
                    data[at] = (random() % 3 == 0) ? 255 : static_cast<std::uint8_t>(random());
                }
                if (random() % 4 == 0)
                    data.resize(random() % (data.size() + 1));
            }
            LLVMFuzzerTestOneInput(data.data(), data.size());
            ++runs;
        }
    }
    std::printf("%zu inputs replayed without a fault\n", runs);
    return 0;
}
