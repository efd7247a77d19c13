/*
 * Keeps one record per page, keyed by the page pointer, and works out where a navigation leads.
 * RegisterWindowTabs fills the map and sets the login page; while none is set, an invalid session
 * gets a null page. The lookups check the session first, so no handler runs and no record changes
 * without a valid one. Moving forward can rewrite the target's previous page, and GetPreviousTab
 * later follows that link.
 */
#include "app/TabOrder.h"

namespace tidora {

void TTabOrder::RegisterTab(const TTabRec& ATabRec) {
  // GetTab relies on this check: a null page is never a key, so a record it finds means ATab can
  // be dereferenced.
  if (ATabRec.Tab != nullptr) FTabList[ATabRec.Tab] = ATabRec;
}

const TTabRec* TTabOrder::Find(TTabItem* ATab) const {
  auto it = FTabList.find(ATab);
  return it == FTabList.end() ? nullptr : &it->second;
}

TTabItem* TTabOrder::GetTab(TTabItem* ATab, TTabItem* ASenderTab, bool AValidUserToken) {
  if (!AValidUserToken) return FLoginTab;
  auto it = FTabList.find(ATab);
  if (it == FTabList.end()) return ATab;
  TTabRec& target = it->second;
  // A null sender clears the link, and "back" then stays on the page.
  if (ATab->Name() != kFixedPreviousTabName) target.PreviousTab = ASenderTab;
  // A copy: the handler may navigate and so rewrite the record it was called from.
  const TTabRec rec = target;
  rec.OnTabShow(ATab);
  return rec.Tab;
}

TTabItem* TTabOrder::GetNextTab(TTabItem* ATab, bool AValidUserToken) {
  if (!AValidUserToken) return FLoginTab;
  auto it = FTabList.find(ATab);
  // With no next page the current one is answered and its handler does not run again.
  if (it == FTabList.end() || it->second.NextTab == nullptr) return ATab;
  TTabItem* next = it->second.NextTab;
  auto nextIt = FTabList.find(next);
  if (nextIt != FTabList.end()) {
    nextIt->second.PreviousTab = ATab;
    const TTabRec rec = nextIt->second;
    rec.OnTabShow(ATab);
  }
  return next;
}

TTabItem* TTabOrder::GetPreviousTab(TTabItem* ATab, bool AValidUserToken) {
  if (!AValidUserToken) return FLoginTab;
  auto it = FTabList.find(ATab);
  if (it == FTabList.end() || it->second.PreviousTab == nullptr) return ATab;
  TTabItem* previous = it->second.PreviousTab;
  auto previousIt = FTabList.find(previous);
  if (previousIt != FTabList.end()) {
    const TTabRec rec = previousIt->second;
    rec.OnTabShow(ATab);
  }
  return previous;
}

void TTabOrder::SetPreviousTab(TTabItem* ACurrentTab, TTabItem* APreviousTab) {
  auto it = FTabList.find(ACurrentTab);
  if (it != FTabList.end()) it->second.PreviousTab = APreviousTab;
}

void RegisterWindowTabs(TTabOrder& ATabOrder, const TWindowTabs& T, const TWindowTabHandlers& H) {
  ATabOrder.RegisterTab({T.TabLogin, nullptr, T.TabHome, H.Login});
  ATabOrder.RegisterTab({T.TabHome, nullptr, T.TabWorkType, H.Home});
  ATabOrder.RegisterTab({T.TabWorkType, T.TabHome, T.TabWork, H.WorkType});
  ATabOrder.RegisterTab({T.TabWork, T.TabWorkType, T.TabWorkGroup, H.Work});
  ATabOrder.RegisterTab({T.TabWorkGroup, T.TabWork, T.TabCommitSelection, H.WorkGroup});
  // No record names TabRemarks as its next page, so GetNextTab does not lead here with this table.
  ATabOrder.RegisterTab({T.TabRemarks, T.TabCommitSelection, T.TabHome, H.Remarks});
  ATabOrder.RegisterTab({T.TabCommitSelection, T.TabWorkGroup, T.TabHome, H.CommitSelection});
  ATabOrder.RegisterTab({T.TabLoginList, T.TabHome, nullptr});
  ATabOrder.RegisterTab({T.TabSettings, T.TabHome, nullptr});
  ATabOrder.SetLoginTab(T.TabLogin);
}

}  // namespace tidora
