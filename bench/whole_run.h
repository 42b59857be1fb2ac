#pragma once
// The whole-run benchmarks: each tool on generated content sets of 100, 1000
// and 32767 cards, run pair by pair with its floor program (floor_build.cc,
// floor_export.cc) in the same process, so that noise on a shared machine falls
// on both of a pair alike. A repetition is a number of pairs, each tool run and
// floor run in turn and in alternating order; its counters:
//
//   ratio          the tool's wall time over the floor's (the benchmark's median
//                  of repetitions is the figure to read)
//   floor_ms       the floor's wall time; the benchmark's own time is the tool's
//   user_ms, sys_ms and floor_user_ms, floor_sys_ms: where the time went
//   peak_kB, floor_peak_kB: the largest resident size of the process
//   calls/card     every host call of a whole run, counted at the seam, per card
//   record/card    the positioned transfers of card.dat per card
//   text/card      the transfers of card.dtf per card
//
// CheckBesideBuild/N/FORMAT runs `datainit --check --format=FORMAT` (gcc, json,
// sarif) and a build on the same set pair by pair: ratio is the check's wall
// time over the build's, peak_kB and build_peak_kB their largest resident
// sizes. CheckBesideBuild/32767/FORMAT/findings checks a set with a finding in
// every card line instead, beside the build of the clean set.
//
// Before its first pair each benchmark checks that tool and floor write the same
// card file, and that an export gives back the generated card.dtf byte for byte.

namespace bench {

// Registers the whole-run benchmarks with `repetitions` repetitions each.
void registerWholeRuns(int repetitions);

// Whether a whole-run benchmark stopped with an error (a program that failed,
// bytes that differ), so that the benchmark program can fail with it.
bool wholeRunFailed();

}  // namespace bench
