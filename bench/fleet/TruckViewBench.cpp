/*
 * Times painting one truck sprite with a three-colour material into a texture that is reused from
 * one iteration to the next.
 */
#include <benchmark/benchmark.h>

#include "engine/render/Assets.h"
#include "engine/render/PaintMaterial.h"
#include "engine/render/Texture.h"
#include "support/OffscreenTarget.h"

namespace {

// Repainting the biggest truck body: what one colour pick on the paint screen costs the compositor.
void BM_ComposePaintedTruckBody(benchmark::State& state) {
    const Engine::Sprite& body = KivvyBench::BenchAssets().GetSprite("trucks/goliath");
    Engine::PaintMaterial material({Engine::Color::FromBytes(0x74, 0x28, 0x1F),
                                    Engine::Color::FromBytes(0xFF, 0xD8, 0x66),
                                    Engine::Color::FromBytes(0x1B, 0x17, 0x21)});
    Engine::Texture out;
    float red = 0;
    for (auto _ : state) {
        // Climbs by 0.01 and drops back to 0 once it reaches 1, so each pass composes with a
        // different first colour.
        red = red >= 1 ? 0 : red + 0.01f;
        material.SetColor("_Color1", {red, 0.3f, 0.2f, 1});
        Engine::ComposePaintedSprite(body, material, out);
        benchmark::DoNotOptimize(out.Pixels().data());
    }
}
BENCHMARK(BM_ComposePaintedTruckBody);

} // namespace
