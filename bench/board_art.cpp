// Drawing all the art of the board: the stock sprites and every look of pieces, tiles,
// the frame and the obstacles (what a run that shows every one of them pays in all).
#include <benchmark/benchmark.h>

#include "board/BoardSetup.h"
#include "engine/render/SpriteTable.h"
#include "engine/render/StockSprites.h"

namespace {

void BM_DrawBoardArt(benchmark::State& state) {
    std::size_t sprites = 0;
    for (auto _ : state) {
        engine::SpriteTable table;
        engine::AddStockSprites(table);
        board::RegisterPieceLooks(table);
        board::RegisterObstacleLooks(table);
        table.DrawAll();
        sprites = table.size();
    }
    state.counters["sprites"] = static_cast<double>(sprites);
}
BENCHMARK(BM_DrawBoardArt)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
