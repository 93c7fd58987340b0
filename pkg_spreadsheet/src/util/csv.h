// CSV: the row reader for delimited text. Three shared configurations exist: CSV::comma() (quoted fields
// may run over several lines), CSV::semicolon() and CSV::tab() (whose quote is the escape character
// U+001B, so tab-separated text is never quoted in practice).
//
//   auto fields = qv::CSV::comma().parseIncompleteRow("a,\"b,c\"");   // {"a", "b,c"}
//   for (const auto& row : qv::CSV::comma().parseLines(lines)) { ... }
//
// A field is, at the start of the rest of the row: a separator alone (an empty field); a run of characters
// other than quote and separator, ended by the separator or by a line end; or a quoted run in which a
// doubled quote stands for itself (kept doubled), ended by the closing quote and then the separator or a
// line end. A line end is the end of the text or a following CR, LF, U+2028 or U+2029. A field that opens
// a quote without a complete quoted field makes the row incomplete; anything else is "Invalid row!".
// Splitting is a single forward scan: time is linear in the text, and nothing recurses.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class CSV {
 public:
  using Row = std::vector<std::string>;

  // No limit on the fields of a row.
  static constexpr std::size_t kNoFieldLimit = static_cast<std::size_t>(-1);
  // Thrown by RowAssembler::feed for a row with more fields than its limit; the caller knows the file and
  // line to name.
  struct TooManyFields {};

  static const CSV& comma();
  static const CSV& semicolon();
  static const CSV& tab();

  char separator() const noexcept { return separator_; }
  char quote() const noexcept { return quote_; }
  bool multiLine() const noexcept { return multiLine_; }

  // The fields of `text`, or none when a field opens a quote and no complete quoted field stands there.
  // Throws qv::Exception("Invalid row!") for a field that no rule accepts.
  std::optional<Row> parseIncompleteRow(std::string_view text) const;

  // Joins lines into rows. Feed the lines in order; a row that is still open at the end of a line goes on
  // over the next lines (multi-line configurations only), joined by CR LF.
  class RowAssembler {
   public:
    // Rows of more than `maxFields` fields are refused (see feed()).
    explicit RowAssembler(const CSV& csv, std::size_t maxFields = kNoFieldLimit)
        : csv_(&csv), maxFields_(maxFields) {}
    // Feeds the next line; true when it completes a row, which is then in `row` (its old content gone).
    // Throws qv::Exception("Invalid row!") for a bad field, or for an open row in a single-line
    // configuration, and CSV::TooManyFields as soon as the row would get more than `maxFields` fields.
    bool feed(std::string_view line, Row& row);
    // Throws qv::Exception("incomplete or invalid last row") when a row is still open.
    void finish() const;

   private:
    const CSV* csv_;
    std::size_t maxFields_;
    bool open_ = false;
    bool dead_ = false;        // the open quoted field can no longer close
    Row fields_;               // the fields before the open quoted field
    std::string quoted_;       // the text from the open quote on
    std::size_t scanned_ = 0;  // how far into quoted_ the quoted field has been read
  };

  // The rows of `lines` (texts without line terminators), produced lazily while walked; errors are raised
  // at the line that causes them. The lines must outlive the walk.
  class Rows {
   public:
    class iterator {
     public:
      using value_type = Row;
      using difference_type = std::ptrdiff_t;
      using reference = const Row&;
      using pointer = const Row*;
      using iterator_category = std::input_iterator_tag;

      iterator() = default;
      reference operator*() const { return row_; }
      pointer operator->() const { return &row_; }
      iterator& operator++() {
        advance();
        return *this;
      }
      void operator++(int) { advance(); }
      friend bool operator==(const iterator& a, const iterator& b) { return a.done_ == b.done_; }

     private:
      friend class Rows;
      iterator(const CSV& csv, const std::vector<std::string>& lines);
      void advance();

      const std::vector<std::string>* lines_ = nullptr;
      std::optional<RowAssembler> assembler_;
      std::size_t next_ = 0;
      Row row_;
      bool done_ = true;
    };

    iterator begin() const { return iterator(*csv_, *lines_); }
    iterator end() const { return iterator(); }

   private:
    friend class CSV;
    Rows(const CSV& csv, const std::vector<std::string>& lines) : csv_(&csv), lines_(&lines) {}
    const CSV* csv_;
    const std::vector<std::string>* lines_;
  };

  Rows parseLines(const std::vector<std::string>& lines) const { return Rows(*this, lines); }

 private:
  CSV(char separator, char quote, bool multiLine)
      : separator_(separator), quote_(quote), multiLine_(multiLine) {}

  // A quoted field: matched (the rest starts at `next`), or open, its body read up to `scanned`; `dead`
  // when it can never close.
  struct Quoted {
    bool matched;
    std::size_t next;
    std::size_t scanned;
    bool dead;
  };
  // Where a split stopped: done, or at an open quoted field starting at `quoteAt`, read up to `scanned`.
  struct Stop {
    bool complete;
    std::size_t quoteAt;
    std::size_t scanned;
    bool dead;
  };
  // Splits `text` from `pos`, appending fields to `out`; throws TooManyFields before `out` would hold more
  // than `maxFields`.
  Stop split(std::string_view text, std::size_t pos, Row& out, std::size_t maxFields) const;
  // Reads the quoted field whose body scan is at `p`; see split().
  Quoted readQuoted(std::string_view text, std::size_t quoteAt, std::size_t p, Row& out,
                    std::size_t maxFields) const;

  char separator_;
  char quote_;
  bool multiLine_;
};

}  // namespace qv
