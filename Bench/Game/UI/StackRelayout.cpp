// What a stack's relayout costs (Game/UI/qirnUIStackLayout.cs): a column of 100 child layouts,
// each with a nine-slice sprite, a mask quad and a plain object snapped to its edges, resized
// by SetWorldBounds, against a hand-written C# loop that computes the same child corners and
// makes the same ResizeBounds, ResizeByCorners and position calls. The stack's side adds its
// bookkeeping (the sharing out, the matrices, the drift of every item, the events). A third row,
// HandReadingMatrices, is the hand-written loop with the matrix and place reads the reshape must
// make (each child's and each resized item's world-to-local matrix, the places before and after
// the move): what is left between it and the stack is the layouts' own bookkeeping. Every side is
// checked to leave the same places and sizes before timing.
//
// Counters: ns_per_child. The ratio of the two sides is read from the medians of interleaved
// repetitions:
//
//   BenchStackRelayout --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true
//
// Run pinned to one core on a loaded machine: taskset -c N.

#include "Bench/Support/ManagedSides.h"

int main(int argc, char** argv)
{
    return bench::RunManagedSides(argc, argv,
                                  {{"UIBenchScripts.dll", "UIBench", "StackScene"}, "Relayout", "Stack/relayout/100",
                                   "Hand/relayout/100", "ns_per_child", 100, "the stack and the hand-written loop",
                                   "HandReadingMatrices", "HandReadingMatrices/relayout/100"});
}
