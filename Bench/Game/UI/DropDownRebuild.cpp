// What a drop-down list's RebuildEntries costs over 200 entries (Game/UI/qirnUIDropDownList.cs):
// every row's caption set and committed and its place set, then the selection label, against a
// hand-written C# loop making the same set_text, Commit and local-position calls on rows of the
// same kind. The list's side adds its bookkeeping (the surplus-row pass, the layout test, the
// selection's event and message checks). Both sides are checked to leave the same captions and
// places before timing.
//
// Counters: ns_per_entry. The ratio of the two sides is read from the medians of interleaved
// repetitions:
//
//   BenchDropDownRebuild --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true
//
// Run pinned to one core on a loaded machine: taskset -c N.

#include "Bench/Support/ManagedSides.h"

int main(int argc, char** argv)
{
    return bench::RunManagedSides(argc, argv,
                                  {{"UIBenchScripts.dll", "UIBench", "DropDownScene"}, "Rebuild", "List/rebuild/200",
                                   "Hand/rebuild/200", "ns_per_entry", 200, "the list and the hand-written rows"});
}
