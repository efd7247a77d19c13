#pragma once
// The clocking process: the bridge between the server facade and the data module's tables. It
// holds the clocking being built (the open clocking read from the server, or the one the
// selection pages put together) and the clockings that ended in a work switch and wait to be
// posted; it builds the query parameters of every clocking and work-catalogue request and
// copies the replies into the tables it is handed. Every operation takes the facade as its
// first argument; nothing of the connection is kept here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/ListOutcome.h"
#include "app/MemTables.h"
#include "common/DateTime.h"
#include "common/Settings.h"
#include "entity/Logins.h"
#include "entity/Project.h"
#include "facade/ProcessNrvMainFwd.h"

namespace tidora {

// What the server said about the employee's open clocking.
enum class TOpenLoginState {
  Open,     // a success with at least one clocking
  None,     // the server listed no open clocking
  Unknown,  // no usable answer: refused, unreachable, a rejected token, a malformed reply
};

// The home page's reading of the open clocking.
struct TOpenLoginRecord {
  TOpenLoginState State = TOpenLoginState::Unknown;
  TLoginRec LoginRec;  // the open clocking; empty unless State is Open
};

// TLoginRec::Clear keeps the descriptive names so that a switch can carry them over; where a
// new selection starts, the names of the previous clocking must go as well.
void ClearLoginRecAndNames(TLoginRec& ARec);

class TProcessLogin {
 public:
  static constexpr const char* kSender = "TProcessLogin";

  // The facade is not kept: every operation is handed it.
  TProcessLogin(ISettingsPtr ASettings, const INrvProcessMainPtr& AProcessNrv);

  void SetSettings(ISettingsPtr ASettings) { FSettings = std::move(ASettings); }
  // Emptied at the start of the fetches; nothing fills it.
  const std::string& ErrorMessage() const { return FMessage; }

  // The current clocking. The data module writes its fields through LoginRecRef.
  const TLoginRec& LoginRec() const { return FLoginRec; }
  TLoginRec& LoginRecRef() { return FLoginRec; }
  // The ended clockings waiting to be posted, in the order they were cached.
  const std::vector<TLoginRec>& LoginCache() const { return FLoginCache; }

  // The clockings of AUserID that start on or after ADateFrom and end on or before ADateTo,
  // appended to ADataSet (which the caller empties first). The list fetches below copy rows
  // only when they are Filled.
  TListOutcome GetLoginRecords(INrvProcessMain& ANrvProcess,
                               const std::string& AUserID,
                               TDate ADateFrom,
                               TDate ADateTo,
                               TWorkLogTable& ADataSet);
  // The logged-on employee's open clocking becomes the current clocking (the last one when
  // several come back) and is copied into AResult; otherwise the current clocking stays
  // cleared and AResult as the caller had it.
  TOpenLoginState GetOpenLoginRec(INrvProcessMain& ANrvProcess, TLoginRec& AResult);
  // The employee's clocking with the latest start (an empty record when the reply listed
  // none), also made the current clocking. On a failure neither AResult nor the current
  // clocking changes and the result is false.
  bool GetLastLoginRec(INrvProcessMain& ANrvProcess,
                       const std::string& AUserID,
                       TLoginRec& AResult);
  // The active work types. A work type whose ID came before is logged and skipped.
  TListOutcome FetchWorkTypes(INrvProcessMain& ANrvProcess, TWorkTypeTable& ADataSet);
  // The works of AWorkType listed for the employee; copied only on code 200 (another success
  // code lists none).
  TListOutcome FetchWorkHeaders(INrvProcessMain& ANrvProcess,
                                std::int16_t AWorkType,
                                TWorkNoTable& ADataSet);
  // Empties ADataSet, then the main or sub groups AParams asks for.
  TListOutcome FetchWorkMainAndSubGroup(INrvProcessMain& ANrvProcess,
                                        const TMainAndSubGroupParams& AParams,
                                        TWorkGroupTable& ADataSet);
  // AParams is not passed on: the facade asks with its own.
  void FetchWorkCategories(INrvProcessMain& ANrvProcess,
                           const TWorkerGroupParams& AParams,
                           TWorkerGroupList& AWorkCategory);
  // The employee's first preset, in the server's order; false when there is none.
  bool FetchAutoLogin(INrvProcessMain& ANrvProcess, TAutoLoginRec& AAutoLoginRec);

  // Appends a copy of the current clocking to the cache.
  void CacheLoginRecord() { FLoginCache.push_back(FLoginRec); }
  // The ended clockings in the cache are dropped unposted.
  void ClearLoginCache() { FLoginCache.clear(); }
  // Posts the cached clockings in order, then the current one, and stops at the first the
  // server did not store, so nothing after it goes out of order. Each stored clocking leaves
  // the cache at once; the current one is cleared (names included) only once it is stored.
  // True when everything was stored.
  //
  // The server inserts a clocking without "ID" each time it is posted, so after a post whose
  // outcome was unknown a new clocking is not posted again blindly: the employee's open
  // clockings are read first (the home page's query). The row that post may have made is the
  // one of this employee that starts in the second it carried (by its "ID" once known); when it
  // carries everything this post sets (groups and all), it is this clocking, stored, and
  // nothing is posted. When it carries an older choice (the employee went back and chose
  // again), this choice is posted over it by its "ID". When the read fails, or it lists only
  // other open work, or that row holds a group this post would leave on it, nothing is posted
  // and the result is false.
  bool PostLoginRecord(INrvProcessMain& ANrvProcess);

 private:
  enum class TStoredNew { Stored, OtherChoice, NotStored, OtherOpen, Unknown };
  struct TFoundNew {
    TStoredNew Kind;
    std::optional<std::int32_t> ID;  // OtherChoice: the row to post over
  };
  // How a stored row stands to the clocking a post would write: the same, another choice that
  // a post over it by its "ID" makes the same, or one that such a post cannot (the row holds a
  // value the post leaves out).
  enum class TRowFit { Same, Other, Cannot };
  // The employee's open clockings by the home page's query, appended to AList.
  TOpenLoginState ReadOpenLoginRecs(INrvProcessMain& ANrvProcess, TLoginList& AList);
  // Where the current, new clocking stands among the open clockings on the server.
  TFoundNew FindStoredNew(INrvProcessMain& ANrvProcess);
  static TRowFit FitOfRow(const TLoginRec& AStored, const TLoginRec& ANew);
  bool IsUnsettledRow(const TLoginRec& AStored) const;

  ISettingsPtr FSettings;  // no operation reads it
  std::string FMessage;
  std::vector<TLoginRec> FLoginCache;
  TLoginRec FLoginRec;
  // The last post of the current new clocking that may have left a row on the server, as it
  // was posted.
  std::optional<TLoginRec> FUnsettledNew;
};

}  // namespace tidora
