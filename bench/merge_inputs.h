// What the merge benches share: generated inputs in the mixes that the merge's targets name, a merge run
// with its console lines counted and dropped, and the I/O that a merge contains.
#pragma once

#include <string>

#include "app/src/merge_action.h"
#include "app/test/merge_workspace.h"
#include "bench/bench_support.h"
#include "pkg_spreadsheet/pkg_spreadsheet.h"

namespace qv::bench {

inline std::string storeCode(std::size_t i) { return std::to_string(10000 + i); }
inline std::string storeName(std::size_t i) { return "Winkel " + std::to_string(i); }
inline std::string exactText(std::size_t i) { return storeName(i) + " (" + storeCode(i) + ")"; }

inline test::Table distributionHeader() {
  return {{"Nr", "Plaats", "Winkel", "Dozen", "Adres", "Postcode", "Regio", "Opmerking"}};
}
inline test::Table countsHeader() { return {{"Code", "Naam", "Dozen"}}; }

// Row i of a distribution list, with `storeText` in the store column.
inline std::vector<std::string> distributionRow(std::size_t i, std::string storeText) {
  return {std::to_string(i + 1),
          "Plaats " + std::to_string(i % 97),
          std::move(storeText),
          "",
          "Straat " + std::to_string(i),
          std::to_string(1000 + i % 8999) + " AB",
          "Regio " + std::to_string(i % 12),
          "opmerking"};
}

// The box-count row of store i: its code with a leading character, its name, its count.
inline std::vector<std::string> countRow(std::size_t i, const std::string& count) {
  return {"F" + storeCode(i), storeName(i), count};
}

// How the list's store texts relate to the box-count keys.
enum class Mix {
  exact,     // every list text is "name (code)": rule 1 finds each store
  codeRule,  // every list text differs slightly ("name(code)"), so every key falls to the code or name rule
  realistic  // 93.5 % exact, 1.5 % found only by the code or name rule, 5 % of the stores unknown (count 0)
};

struct MergeInputs {
  test::Table list = distributionHeader();
  test::Table counts = countsHeader();
};

// The inputs of `stores` stores in `mix`, with counts 1 to 5.
inline MergeInputs mergeInputs(std::size_t stores, Mix mix) {
  MergeInputs inputs;
  for (std::size_t i = 0; i < stores; ++i) {
    std::string store = exactText(i);
    std::string count = std::to_string(1 + i % 5);
    const std::size_t slot = i % 200;
    if (mix == Mix::codeRule || (mix == Mix::realistic && slot < 3)) {
      store =
          i % 2 == 0 ? storeName(i) + "(" + storeCode(i) + ")" : storeName(i) + " - " + std::to_string(i % 7);
    } else if (mix == Mix::realistic && slot >= 190) {
      store = "Vestiging " + std::to_string(i);  // the box counts name a store the list does not hold
      count = "0";
    }
    inputs.list.push_back(distributionRow(i, std::move(store)));
    inputs.counts.push_back(countRow(i, count));
  }
  return inputs;
}

// One merge in the current folder, as the button runs it. The console lines are formatted and counted,
// then dropped, so a timing measures the merge and not the terminal; the console is restored on an error.
inline void quietMerge() {
  CountingBuffer console;
  const test::CoutTo redirect(console);
  runMerge();
}

// The I/O inside a merge in the current folder: both reads, and the write of `expanded` (the merge's
// output, read beforehand) to assets/io.tsv.
inline void mergeIo(Sheet& expanded) {
  Spreadsheet list(std::string("assets/") + test::kDistributionFile);
  Spreadsheet counts(std::string("assets/") + test::kBoxCountFile);
  list.readSync();
  counts.readSync();
  Spreadsheet out;
  out.doAddSheet(expanded);
  out.writeSync("assets/io.tsv");
}

}  // namespace qv::bench
