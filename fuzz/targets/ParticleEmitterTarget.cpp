// An emitter description file, read by the library's loader from the
// documents folder with the real particle textures, then emitting for a few
// steps and drawn once.
#include <filesystem>
#include <fstream>

#include "engine/core/Error.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKParticleLoader.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

namespace {
constexpr const char* kFile = "fuzz-emitter.json";
constexpr int kSteps = 6;
constexpr double kStepSeconds = 0.25;
}  // namespace

void particleEmitter(const std::uint8_t* data, std::size_t size) {
    std::string text = inputText(data, size);
    auto file = nk::rt().pathForFile(kFile, nk::Directory::Documents);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    NKParticleLoader::Config config;
    config.filePath = kFile;
    config.baseDir = nk::Directory::Documents;
    config.assetsPath = (nk::rt().directory(nk::Directory::Resource) / NKParticleLoader::kDefaultAssetsPath).string();
    NKParticleLoader::EmitterPtr emitter;
    try {
        emitter = NKParticleLoader::newEmitter(config);
    } catch (const nk::Error&) {
        return;  // refused naming the file
    }
    nk::place(nullptr, emitter);
    emitter->setX(240);
    emitter->setY(160);
    emitter->start();
    for (int i = 0; i < kSteps; ++i) emitter->step(kStepSeconds);
    nk::rt().service<nk::Renderer>().capture();
    emitter->removeSelf();
}

}  // namespace fuzz
