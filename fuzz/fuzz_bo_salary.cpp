// The salary reply decoders against their server half, each on the same input: salary lists,
// the balance journal, the current balance, holidays and both agreement lists. Decode ->
// server half -> decode gives the same records.

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "backoffice/ApiNrvSalary.h"
#include "fuzz/FuzzSupport.h"

using namespace tidora;

// Six independent checks run in a fixed order over one const codec, and no record passes from one
// check to the next. Each check pairs a decoding lambda, which fills the record it is handed, with
// a writing lambda, which returns the JSON text to be decoded again. The lambdas capture the codec
// by reference, so it has to outlive the calls.
TIDORA_FUZZ_TARGET(reply) {
  const TApiSalary codec;
  fuzz::CheckServerHalfRoundTrip<TSalaryLists>(
      reply,
      [&](std::string_view AText, TSalaryLists& ALists) {
        // The name given here must equal the one given to the writer below, because the written
        // text goes back through this same lambda.
        codec.JsonArrayToSalaryList("SalaryList", AText, ALists);
      },
      [&](const TSalaryLists& ALists) {
        return codec.SalaryListsToJsonArray("SalaryList", ALists);
      });
  fuzz::CheckServerHalfRoundTrip<TSalaryJournal>(
      reply,
      [&](std::string_view AText, TSalaryJournal& AJournal) {
        codec.ConvertJsonToSalaryBalanceJournal("SalaryBalanceList", AText, AJournal);
      },
      [&](const TSalaryJournal& AJournal) {
        return codec.ConvertSalaryBalanceJournalToJSON("SalaryBalanceList", AJournal);
      });
  fuzz::CheckServerHalfRoundTrip<TCurrentSalaryBalanceRec>(
      reply,
      [&](std::string_view AText, TCurrentSalaryBalanceRec& ABalance) {
        // This decoder takes the record before the text, unlike the other five.
        codec.ConvertJSONToCurrentSalaryBalance("CurrentSalaryBalance", ABalance, AText);
      },
      [&](const TCurrentSalaryBalanceRec& ABalance) {
        // The writer hands its JSON back through its last argument, so a local string turns that
        // into the return value the check expects.
        std::string text;
        codec.ConvertCurrentSalaryBalanceToJSON("CurrentSalaryBalance", ABalance, text);
        return text;
      });
  fuzz::CheckServerHalfRoundTrip<THolidayInfoList>(
      reply,
      [&](std::string_view AText, THolidayInfoList& AList) {
        // No list name is passed from here on, neither to the decoders nor to their writers.
        codec.ConvertJsonToHolidaysList(AText, AList);
      },
      [&](const THolidayInfoList& AList) { return codec.ConvertSalaryHolidaysToJSON(AList); });
  fuzz::CheckServerHalfRoundTrip<TSalaryAgreemList>(
      reply,
      [&](std::string_view AText, TSalaryAgreemList& AList) {
        codec.ConvertJsonToSalaryAgreemList(AText, AList);
      },
      [&](const TSalaryAgreemList& AList) { return codec.ConvertSalaryAgreemListToJSON(AList); });
  fuzz::CheckServerHalfRoundTrip<TWorkAgreementsList>(
      reply,
      [&](std::string_view AText, TWorkAgreementsList& AList) {
        codec.ConvertJsonToWorkAgreemList(AText, AList);
      },
      [&](const TWorkAgreementsList& AList) { return codec.ConvertWorkAgreemListToJSON(AList); });
}
