// The state of the merge screen: its one action expands the distribution list by the box counts.
#pragma once

namespace qv {

class MyHomePageState {
 public:
  MyHomePageState() = default;

 private:
  // Reads both inputs from assets/ under the working folder, prints its progress on standard output and
  // writes assets/output_Sheet1.tsv. Catches nothing: an error ends the merge and nothing is written.
  void ON_Merge();

  friend class MergeRunner;  // lets the merge tests and bench press the button without a window
};

}  // namespace qv
