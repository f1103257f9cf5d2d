#pragma once

#include <filesystem>
#include <vector>

namespace tonvale {

// Combines the folders of several corpus runs over disjoint shares of one corpus into the
// folder one run over all of it writes (the analysis times aside): every table's records
// merged in name order, the summed root-motion table and the summary made anew from the
// merged tables, agreement.csv among them when the runs had analyses beside their scores.
// Throws Error for a folder that lacks a table or holds one that is not a corpus table,
// for folders of which some have the agreement tables and some not, for a score found in
// two folders, and when the output cannot be written (which then stays as it was). The
// output may not be one of the inputs. The merged folder has tables.xlsx when some input
// has it or with `workbook`; its summary has the heading of the first input's.
void merge_corpus_folders(const std::vector<std::filesystem::path>& inputs,
                          const std::filesystem::path& output_folder, bool workbook = false);

} // namespace tonvale
