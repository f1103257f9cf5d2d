#pragma once

#include <filesystem>
#include <vector>

namespace tonvale {

// Combines the folders of several corpus runs over disjoint shares of one corpus into the
// folder one run over all of it writes (the analysis and run times aside): every table's
// records merged in name order, the summed root-motion table and the summary made anew from
// the merged tables, agreement.csv among them when the runs had analyses beside their
// scores, and run.json with the counts summed. Throws Error, before the output is touched,
// for a folder without run.json or whose run.json differs from the others' in version or
// settings, for a set of folders that is not each shard of one run exactly once, and for
// folders of which some have the agreement tables and some not; and then, leaving the
// output as it was, for a folder that lacks a table or holds one that is not a corpus
// table (cut short, over the limits of base/input_limits.hpp, not UTF-8, out of order),
// for a score found in two folders or both analysed and failed, for tables whose counts
// disagree with each other or with run.json, and when the output cannot be written. The
// output may not be one of the inputs. The merged folder has tables.xlsx when some input
// has it or with `workbook`.
void merge_corpus_folders(const std::vector<std::filesystem::path>& inputs,
                          const std::filesystem::path& output_folder, bool workbook = false);

} // namespace tonvale
