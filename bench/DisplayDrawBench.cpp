// 2,000 sprite nodes moved and drawn headless at the content size (480 x 320),
// beside the same 2,000 textures drawn with bare SDL calls in the same run.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <vector>

#include "engine/display/SdlBitmap.hpp"
#include "engine/display/Sprite.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"

namespace {

constexpr int kNodes = 2000;
constexpr int kFrame = 16;  // points (= pixels headless) per sprite frame

// Paints a 256 x 256 sheet of 16 x 16 cells, numbered along each row and then down. Every cell is
// opaque and has its own colour, since i * 7 % 256 never repeats for i below 256: cell 17 lies at
// (16, 16) and gets (119, 221, 237).
std::shared_ptr<nk::Bitmap> sheetBitmap() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int i = 0; i < 256; ++i) {
        SDL_Rect r{(i % 16) * kFrame, (i / 16) * kFrame, kFrame, kFrame};
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, i * 7 % 256, i * 13 % 256, i * 29 % 256, 255));
    }
    return nk::adoptSurface(s);
}

// Both sides take their places from these two functions with the same i and frame, so they draw at
// the same points. The remainder keeps them on the 480 x 320 content: node 100 in frame 10 is at
// 3730 % 480 = 370 and 5320 % 320 = 200.
double positionX(int i, std::uint64_t frame) { return (i * 37 + frame * 3) % 480; }
double positionY(int i, std::uint64_t frame) { return (i * 53 + frame * 2) % 320; }

void SpriteNodesTransformAndDraw(benchmark::State& state) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto bitmap = sheetBitmap();
    std::vector<nk::SheetFrame> frames;
    for (int i = 0; i < 256; ++i) frames.push_back({(i % 16) * 16.0, (i / 16) * 16.0, 16, 16, {}});
    auto sheet = std::make_shared<nk::ImageSheet>(bitmap, frames);
    auto layer = nk::place(nullptr, nk::Group::create());
    std::vector<std::shared_ptr<nk::Sprite>> sprites;
    for (int i = 0; i < kNodes; ++i) {
        auto s = nk::place(layer.get(), nk::Sprite::create(sheet, {nk::SpriteSequence::consecutive("all", 1, 256)}));
        // Sprite frames count from 1 and the bare loop's cells from 0, so node 256 shows frame 1
        // here and cell 0 there, the same picture.
        s->setFrame(i % 256 + 1);
        sprites.push_back(s);
    }
    auto& renderer = runtime.service<nk::Renderer>();

    // The same textures with bare SDL calls, on a renderer of the same kind and size.
    const auto& m = runtime.service<nk::Stage>().metrics();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, m.pixelWidth, m.pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    // The software renderer draws into `target`, so the surface has to outlive it.
    SDL_Renderer* bare = SDL_CreateSoftwareRenderer(target);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(bare, nk::surfaceOf(*bitmap));
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

    using clock = std::chrono::steady_clock;
    double oursSeconds = 0, bareSeconds = 0;
    std::uint64_t frame = 0;
    for (auto _ : state) {
        ++frame;
        auto t0 = clock::now();
        for (int i = 0; i < kNodes; ++i) sprites[i]->setPosition(positionX(i, frame), positionY(i, frame));
        renderer.draw();
        auto t1 = clock::now();
        SDL_SetRenderDrawColor(bare, 0, 0, 0, 255);
        SDL_RenderClear(bare);
        for (int i = 0; i < kNodes; ++i) {
            int f = i % 256;
            SDL_Rect src{(f % 16) * kFrame, (f / 16) * kFrame, kFrame, kFrame};
            // The position is the quad's centre while SDL wants its top left corner, hence half a
            // frame less: x = 370 covers 362 to 378.
            SDL_FRect dst{static_cast<float>(positionX(i, frame) - kFrame / 2),
                          static_cast<float>(positionY(i, frame) - kFrame / 2), kFrame, kFrame};
            SDL_RenderCopyF(bare, texture, &src, &dst);
        }
        // SDL may queue draw calls; the flush makes it carry them out before the clock is read.
        SDL_RenderFlush(bare);
        auto t2 = clock::now();
        double ours = std::chrono::duration<double>(t1 - t0).count();
        oursSeconds += ours;
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        // Only the moves and the draw of the nodes count as the iteration's time; the bare side
        // shows in the counters alone.
        state.SetIterationTime(ours);
    }
    state.counters["ms_per_frame"] = oursSeconds * 1000 / frame;
    state.counters["bare_sdl_ms_per_frame"] = bareSeconds * 1000 / frame;
    state.counters["ratio_to_bare_sdl"] = oursSeconds / bareSeconds;
    // The texture goes before the renderer that owns it, and the surface last.
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(bare);
    SDL_FreeSurface(target);
}
BENCHMARK(SpriteNodesTransformAndDraw)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
