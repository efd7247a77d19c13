#pragma once
// The page order: which page follows which, where "back" leads, and what a page does when it
// is about to be shown. Every navigation asks it for the page to show; the caller then shows
// that page itself. A caller that says the user's session is not valid always gets the login
// page.

#include <functional>
#include <unordered_map>

#include "app/ViewInterfaces.h"

namespace tidora {

// A page's show handler: given the page named in the navigation call, it may answer a page,
// which the page order does not use.
using TOnTabShow = std::function<TTabItem*(TTabItem* ATab)>;

// One page's place in the order; copied by value.
class TTabRec {
 public:
  TTabRec() = default;
  TTabRec(TTabItem* ATab, TTabItem* APreviousTab, TTabItem* ANextTab, TOnTabShow AOnShow = {})
      : FOnShow(std::move(AOnShow)), Tab(ATab), PreviousTab(APreviousTab), NextTab(ANextTab) {}

  // Runs the show handler with ASenderTab; none when no handler is set.
  TTabItem* OnTabShow(TTabItem* ASenderTab) const {
    return FOnShow ? FOnShow(ASenderTab) : nullptr;
  }
  void SetOnShow(TOnTabShow AOnShow) { FOnShow = std::move(AOnShow); }
  bool HasOnShow() const { return static_cast<bool>(FOnShow); }

 private:
  TOnTabShow FOnShow;

 public:
  TTabItem* Tab = nullptr;
  TTabItem* PreviousTab = nullptr;  // where "back" leads; none for no page
  TTabItem* NextTab = nullptr;
};

class TTabOrder {
 public:
  // The one page whose registered previous page no navigation rewrites.
  static constexpr const char* kFixedPreviousTabName = "TabWorkType";

  // Stores a copy under its page; registering a page again replaces its record. A record
  // without a page is not stored.
  void RegisterTab(const TTabRec& ATabRec);

  // The page to show for ATab, coming from ASenderTab (may be none). Runs ATab's handler with
  // ATab itself.
  TTabItem* GetTab(TTabItem* ATab, TTabItem* ASenderTab, bool AValidUserToken);
  // The page after ATab; its handler gets ATab (the page being left).
  TTabItem* GetNextTab(TTabItem* ATab, bool AValidUserToken);
  // The page before ATab; its handler gets ATab (the page being left). No record changes.
  TTabItem* GetPreviousTab(TTabItem* ATab, bool AValidUserToken);
  // Does nothing for a page that is not registered.
  void SetPreviousTab(TTabItem* ACurrentTab, TTabItem* APreviousTab);

  TTabItem* LoginTab() const { return FLoginTab; }
  void SetLoginTab(TTabItem* ATab) { FLoginTab = ATab; }

  // The registered record of ATab; nullptr when it is not registered.
  const TTabRec* Find(TTabItem* ATab) const;

 private:
  // Refers to the pages only: the window owns them.
  std::unordered_map<TTabItem*, TTabRec> FTabList;
  TTabItem* FLoginTab = nullptr;
};

// The window's pages and their show handlers, as the window registers them at its creation.
struct TWindowTabs {
  TTabItem* TabLogin = nullptr;
  TTabItem* TabHome = nullptr;
  TTabItem* TabWorkType = nullptr;
  TTabItem* TabWork = nullptr;
  TTabItem* TabWorkGroup = nullptr;
  TTabItem* TabRemarks = nullptr;
  TTabItem* TabCommitSelection = nullptr;
  TTabItem* TabLoginList = nullptr;
  TTabItem* TabSettings = nullptr;
};

struct TWindowTabHandlers {
  TOnTabShow Login;            // empties the user label, disables the clocking list, ...
  TOnTabShow Home;             // refreshes the home page from the open clocking
  TOnTabShow WorkType;         // fills the work-type list
  TOnTabShow Work;             // empties the work list's search box
  TOnTabShow WorkGroup;        // the data module's OnWorkGroupShow
  TOnTabShow Remarks;          // does nothing
  TOnTabShow CommitSelection;  // fills the commit page
};

// Registers the window's pages with their previous and next pages and handlers, and makes
// ATabs.TabLogin the login page:
//   page                previous              next                 handler
//   TabLogin            none                  TabHome              Login
//   TabHome             none                  TabWorkType          Home
//   TabWorkType         TabHome               TabWork              WorkType
//   TabWork             TabWorkType           TabWorkGroup         Work
//   TabWorkGroup        TabWork               TabCommitSelection   WorkGroup
//   TabRemarks          TabCommitSelection    TabHome              Remarks
//   TabCommitSelection  TabWorkGroup          TabHome              CommitSelection
//   TabLoginList        TabHome               none                 none
//   TabSettings         TabHome               none                 none
void RegisterWindowTabs(TTabOrder& ATabOrder,
                        const TWindowTabs& ATabs,
                        const TWindowTabHandlers& AHandlers);

}  // namespace tidora
