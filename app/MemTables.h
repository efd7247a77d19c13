#pragma once
// The data module's in-memory tables: what the server returned for the clocking list and the
// selection pages, in the orders the lists are filled in. Each table is a typed row and an
// index: rows are kept sorted by the index key, descending, rows with equal keys in the order
// they were posted; a table without an index keeps the posting order. Texts have no length
// limit: nothing stores these tables, and a long name must not cost its row.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "common/DateTime.h"

namespace tidora {

// Columns may be null, as in the reply they were copied from.
template <typename T>
using TColumn = std::optional<T>;

// A table whose rows stand in the order of TIndex's key, descending. TIndex::kUnique refuses a
// second row with a key already present.
template <typename TRow, typename TIndex>
class TMemTable {
 public:
  using TKey = decltype(TIndex::Key(std::declval<const TRow&>()));
  using TStore = std::multimap<TKey, TRow, std::greater<TKey>>;

  void EmptyDataSet() { FRows.clear(); }
  std::size_t RecordCount() const { return FRows.size(); }
  bool IsEmpty() const { return FRows.empty(); }

  // Stores the row; false, and nothing stored, when the index is unique and the key is taken.
  // A null key sorts below every value, so those rows come last.
  bool Post(TRow ARow) {
    TKey key = TIndex::Key(ARow);
    if constexpr (TIndex::kUnique) {
      if (FRows.find(key) != FRows.end()) return false;
    }
    // A multimap inserts after the rows of an equal key: equal keys keep the posting order.
    FRows.emplace(std::move(key), std::move(ARow));
    return true;
  }

  // The first row in the table's order for which APredicate holds; nullptr when none does.
  template <typename F>
  const TRow* Locate(F&& APredicate) const {
    for (const auto& entry : FRows)
      if (APredicate(entry.second)) return &entry.second;
    return nullptr;
  }

  // Rows in the table's order, and backwards.
  template <typename F>
  void ForEach(F&& AFunc) const {
    for (const auto& entry : FRows) AFunc(entry.second);
  }
  template <typename F>
  void ForEachReversed(F&& AFunc) const {
    for (auto it = FRows.rbegin(); it != FRows.rend(); ++it) AFunc(it->second);
  }

  void Swap(TMemTable& AOther) noexcept { FRows.swap(AOther.FRows); }

 private:
  TStore FRows;
};

// No index: every key is equal, so the rows keep the order they were posted in.
struct TNoIndex {
  static constexpr bool kUnique = false;
  template <typename TRow>
  static std::monostate Key(const TRow&) {
    return {};
  }
};

// Ordered by the column AColumn, descending; AUnique refuses a second row with a key present.
template <auto AColumn, bool AUnique = false>
struct TColumnIndex {
  static constexpr bool kUnique = AUnique;
  template <typename TRow>
  static auto Key(const TRow& ARow) {
    return ARow.*AColumn;
  }
};

// ---- The clockings of the clocking list ("FDMemWorklog") -------------------------------------

struct TWorkLogRow {
  TColumn<std::int32_t> NR;
  TColumn<std::string> AARFONR;
  TColumn<std::int32_t> BSLAVARNR;
  TColumn<std::int32_t> CNYBYNR;
  TColumn<std::int32_t> DSLAVARNR;
  TColumn<std::int32_t> ESJARNR;
  TColumn<std::string> FVIDMERKINGAR;
  TColumn<TDateTime> SYSBYRJA;
  TColumn<TDateTime> SYSENDA;
  TColumn<std::int32_t> FAKTURANR;       // not filled
  TColumn<std::int32_t> FAKTURALINJUNR;  // not filled
  TColumn<std::int16_t> DATAAREAID;      // not filled
  TColumn<TDateTime> ARBBYRJA;
  TColumn<TDateTime> ARBENDA;
  TColumn<std::int16_t> HEINTATILTIMASEDIL;  // not filled
  TColumn<std::string> CHANGEDBY;            // not filled
  TColumn<std::string> APPROVEDBY;           // not filled
  TColumn<std::int32_t> SHIFTWORKID;         // not filled
  TColumn<TDateTime> LASTCHANGE;             // not filled
  TColumn<std::int32_t> LINESTATUS;
  TColumn<std::string> WORKNAME;
  TColumn<std::string> MAINGROUPNAME;
  TColumn<std::string> SUBGROUPNAME;
};

// Ordered "ARBBYRJA:D": newest start first.
using TWorkLogTable = TMemTable<TWorkLogRow, TColumnIndex<&TWorkLogRow::ARBBYRJA>>;

// ---- The work types ("FDMemWorkType") ---------------------------------------------------------

struct TWorkTypeRow {
  TColumn<std::int32_t> ID;
  TColumn<std::string> Name;
  TColumn<std::int32_t> Status;
  TColumn<std::int16_t> DataAreaID;
};

// Ordered "ID:D"; the primary index "IDX" on "ID" is unique.
using TWorkTypeTable = TMemTable<TWorkTypeRow, TColumnIndex<&TWorkTypeRow::ID, true>>;

// ---- The works of one work type ("FDMemWorkNo") -----------------------------------------------

struct TWorkNoRow {
  TColumn<std::int16_t> WorkType;
  TColumn<std::int32_t> ID;
  TColumn<std::string> Name;
  TColumn<std::string> Description;
  TColumn<TDate> DateCreated;
  TColumn<TDateTime> DateStart;
  TColumn<TDateTime> DateEnd;
  TColumn<std::int32_t> CustomerID;
  TColumn<std::string> CustomerName;
  TColumn<std::string> CreatedBy;
  TColumn<std::int32_t> Status;
  TColumn<std::int16_t> DataAreaID;
  TColumn<std::string> CUSTACCOUNTNO;
};

// Ordered "ID:D".
using TWorkNoTable = TMemTable<TWorkNoRow, TColumnIndex<&TWorkNoRow::ID>>;

// ---- The main or sub groups of one work ("FDMemWorkGroup") ------------------------------------

struct TWorkGroupRow {
  TColumn<std::int16_t> WORKTYPE;
  TColumn<std::int16_t> DATAAREAID;
  TColumn<std::int32_t> WORKNO;
  TColumn<std::int32_t> PARENTGROUP;
  TColumn<std::int32_t> CHILDCOUNT;  // never filled
  TColumn<std::int32_t> GROUPID;
  TColumn<std::string> NAME;
  TColumn<std::string> DESCRIPTION;
};

// No index: the rows stand in the order they were stored.
using TWorkGroupTable = TMemTable<TWorkGroupRow, TNoIndex>;

}  // namespace tidora
