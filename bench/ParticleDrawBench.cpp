// 30 emitters of 100 particles stepped and drawn headless at the content size
// (480 x 320), beside the same number of textured quads of the same size,
// colour, turn and blending drawn with bare SDL calls in the same run (one
// batch of triangles per emitter, as the emitters draw).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "engine/display/ParticleEmitter.hpp"
#include "engine/display/SdlBitmap.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"

namespace {

constexpr int kEmitters = 30;
constexpr int kParticles = 100;
constexpr float kSize = 8;  // points (= pixels headless) across a particle

nk::EmitterParams params() {
    nk::EmitterParams p;
    p.maxParticles = kParticles;
    p.particleLifespan = 1;  // a hundred a second keeps every pool full
    p.speed = 40;
    p.speedVariance = 20;
    p.angleVariance = 360;
    p.gravityy = -30;
    p.startParticleSize = p.finishParticleSize = kSize;
    p.startColorRed = 1, p.startColorGreen = 0.7f, p.startColorBlue = 0.3f;
    p.rotationStartVariance = p.rotationEndVariance = 180;  // turning, as the game's particles
    p.finishColorAlpha = 0.2;
    p.blendFuncDestination = 1;  // additive, as the game's explosions
    return p;
}

double emitterX(int i) { return 40 + (i % 6) * 80; }
double emitterY(int i) { return 50 + (i / 6) * 55; }

void EmittersStepAndDraw(benchmark::State& state) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto texture = nk::Bitmap::filled(8, 8, {1, 1, 1, 1});  // drawn at its own size
    std::vector<std::shared_ptr<nk::ParticleEmitter>> emitters;
    for (int i = 0; i < kEmitters; ++i) {
        auto e = nk::place(nullptr, nk::ParticleEmitter::create(params(), texture));
        e->setPosition(emitterX(i), emitterY(i));
        emitters.push_back(e);
    }
    auto& renderer = runtime.service<nk::Renderer>();
    for (int i = 0; i < 90; ++i) runtime.frame(16);  // full pools

    // The same quads with bare SDL calls, on a renderer of the same kind and size.
    const auto& m = runtime.service<nk::Stage>().metrics();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, m.pixelWidth, m.pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* bare = SDL_CreateSoftwareRenderer(target);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(bare, nk::surfaceOf(*texture));
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
    std::vector<SDL_Vertex> vertices(kParticles * 4);
    std::vector<int> indices;
    for (int q = 0; q < kParticles; ++q) {
        for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(q * 4 + k);
    }

    using clock = std::chrono::steady_clock;
    double oursSeconds = 0, bareSeconds = 0;
    std::uint64_t frame = 0;
    std::size_t drawn = 0;
    for (auto _ : state) {
        ++frame;
        auto t0 = clock::now();
        runtime.frame(16);
        renderer.draw();
        auto t1 = clock::now();
        SDL_SetRenderDrawColor(bare, 0, 0, 0, 255);
        SDL_RenderClear(bare);
        for (int i = 0; i < kEmitters; ++i) {
            for (int q = 0; q < kParticles; ++q) {
                double a = (q * 37 + frame * 3) % 360 * M_PI / 180, r = (q * 13 + frame) % 40;
                float cx = static_cast<float>(emitterX(i) + std::cos(a) * r);
                float cy = static_cast<float>(emitterY(i) + std::sin(a) * r);
                float s = static_cast<float>(std::sin(a) * kSize / 2), c = static_cast<float>(std::cos(a) * kSize / 2);
                const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                for (int k = 0; k < 4; ++k) {
                    float dx = corner[k][0], dy = corner[k][1];
                    vertices[q * 4 + k] = {{cx + dx * c - dy * s, cy + dx * s + dy * c},
                                           {255, 178, 76, static_cast<Uint8>(255 - q * 2)},
                                           {dx > 0 ? 1.0f : 0.0f, dy > 0 ? 1.0f : 0.0f}};
                }
            }
            SDL_RenderGeometry(bare, tex, vertices.data(), kParticles * 4, indices.data(), kParticles * 6);
        }
        SDL_RenderFlush(bare);
        auto t2 = clock::now();
        double ours = std::chrono::duration<double>(t1 - t0).count();
        oursSeconds += ours;
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(ours);
        for (const auto& e : emitters) drawn += e->particleCount();
    }
    state.counters["particles_per_frame"] = static_cast<double>(drawn) / frame;
    state.counters["ms_per_frame"] = oursSeconds * 1000 / frame;
    state.counters["bare_sdl_ms_per_frame"] = bareSeconds * 1000 / frame;
    state.counters["ratio_to_bare_sdl"] = oursSeconds / bareSeconds;
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(bare);
    SDL_FreeSurface(target);
}
BENCHMARK(EmittersStepAndDraw)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
