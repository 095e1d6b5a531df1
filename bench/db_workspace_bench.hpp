#pragma once
// bench_db's workspace road: a package of 300 files made at run time from
// the corpus's texts, loaded as the analysis thread loads a workspace, then
// edited in its largest file.

namespace quelm::bench {

int workspace_bench();

}  // namespace quelm::bench
