// The player's settings.json with the service credentials: values, or a ContentError that names
// the file.
#include "FuzzSupport.h"
#include "data/ContentLoader.h"
#include "data/ServiceCredentials.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& folder = lp::fuzz::ScratchFolder();
    lp::fuzz::WriteFile(folder / "settings.json", lp::fuzz::AsText(data, size));
    try {
        (void)lp::LoadServiceCredentials(folder, [](const char*) { return std::nullopt; });
    } catch (const lp::ContentError&) {
    }
    return 0;
}
