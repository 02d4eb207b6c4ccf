// Gregorian to Solar Hijri conversions per second, beside a bare day count from the civil date
// (DaysFromCivil) on the same records and beside ICU's Persian calendar, with the ratios printed
// at the end. Goals: at least 25 times ICU's rate, at least 1e8 conversions per second, and no more
// than twice the cost of the bare day count; the conversion stays negligible beside the directory
// lookup that precedes it in a value call (about 2.4 us here). Rates are per CPU second. ICU is
// handed its instants ready-made (milliseconds since 1970) and is charged only for setTime and the
// three get calls, which favours it; BM_StepsAsWritten is the arithmetic with its two month loops,
// for scale.
//
// Run: cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPF_BUILD_BENCH=ON
//      cmake --build build/bench --target calendar_bench && build/bench/bin/calendar_bench
//
// Run on 2026-12-12, 22:36 UTC, a 2-core AMD EPYC (2.1 GHz) virtual machine shared with other
// builds, Release (-O3), Debian's Google Benchmark 1.7.1 (its warning concerns its own build) and
// ICU 72, with --benchmark_repetitions=3 --benchmark_report_aggregates_only=true (medians shown):
//
// Run on (2 X 2096.02 MHz CPU s)
// Load Average: 2.33, 4.02, 5.33
// ***WARNING*** Library was built as DEBUG. Timings may be affected.
// --------------------------------------------------------------------------------------------
// Benchmark                                  Time             CPU   Iterations UserCounters...
// --------------------------------------------------------------------------------------------
// BM_DaysFromCivil/0_median              12791 ns        11891 ns            3 items_per_second=344.461M/s random days 1601..30827
// BM_DaysFromCivil/1_median              12429 ns        11982 ns            3 items_per_second=341.843M/s consecutive days
// BM_GregorianToSolarHijri/0_median      17838 ns        17662 ns            3 items_per_second=231.912M/s random days 1601..30827
// BM_GregorianToSolarHijri/1_median      18876 ns        17948 ns            3 items_per_second=228.221M/s consecutive days
// BM_StepsAsWritten/0_median             53701 ns        30223 ns            3 items_per_second=135.526M/s random days 1601..30827
// BM_StepsAsWritten/1_median             42629 ns        28966 ns            3 items_per_second=141.41M/s consecutive days
// BM_SolarHijriToGregorian/0_median      67102 ns        45177 ns            3 items_per_second=90.6659M/s random days 1601..30827
// BM_SolarHijriToGregorian/1_median      65885 ns        45993 ns            3 items_per_second=89.0575M/s consecutive days
// BM_PersianMonthName/0_median           26329 ns        19038 ns            3 items_per_second=215.145M/s random days 1601..30827
// BM_PersianMonthName/1_median           27374 ns        19265 ns            3 items_per_second=212.617M/s consecutive days
// BM_IcuPersian/0_median               2407799 ns      1789669 ns            3 items_per_second=2.28869M/s random days 1601..30827
// BM_IcuPersian/1_median               1541540 ns      1133530 ns            3 items_per_second=3.61349M/s consecutive days
//
// random days    : 2.32e+08 conversions/s (4.31 ns each, 0.17967% of a 2.4 us lookup); 101.3x ICU's 2.29e+06/s; cost 1.49x a bare DaysFromCivil
//   goals: >= 1e8/s met, >= 25x ICU met, <= 2x DaysFromCivil met
// consecutive days: 2.28e+08 conversions/s (4.38 ns each, 0.18257% of a 2.4 us lookup); 63.2x ICU's 3.61e+06/s; cost 1.50x a bare DaysFromCivil
//   goals: >= 1e8/s met, >= 25x ICU met, <= 2x DaysFromCivil met
// ICU and GregorianToSolarHijri differ on 0 of the 10674942 days 1601-01-01..30827-12-31
#include <benchmark/benchmark.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "calendar/gregorian.h"
#include "calendar/persian_names.h"
#include "calendar/solar_hijri.h"

namespace {

using pf::SolarHijriDate;
using pf::SYSTEMTIME;

constexpr std::size_t kRecords = 4096;
constexpr int64_t kFirstDay = pf::DaysFromCivil(1601, 1, 1);  // the platform's range
constexpr int64_t kLastDay = pf::DaysFromCivil(30827, 12, 31);

// One input set, built once: records as the platform fills them, and the same instants as ICU
// takes them (milliseconds since 1970 UTC), converted before timing so that ICU is not charged
// for it.
struct Inputs {
  std::vector<SYSTEMTIME> records;
  std::vector<double> icu_dates;
};

SYSTEMTIME RecordOfDay(int64_t days) {
  const pf::GregorianDate date = pf::CivilFromDays(days);
  SYSTEMTIME record{};
  record.wYear = static_cast<uint16_t>(date.year);
  record.wMonth = static_cast<uint16_t>(date.month);
  record.wDay = static_cast<uint16_t>(date.day);
  record.wDayOfWeek = static_cast<uint16_t>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  return record;
}

// 0: days drawn at random over the platform's whole range (branches cannot be learnt);
// 1: consecutive days from 2000-01-01, as the files of one folder tend to be.
const Inputs& InputSet(int64_t kind) {
  static const Inputs sets[2] = {[] {
                                   Inputs in;
                                   std::mt19937_64 random(20260101);
                                   std::uniform_int_distribution<int64_t> day(kFirstDay, kLastDay);
                                   for (std::size_t i = 0; i < kRecords; ++i) {
                                     const int64_t d = day(random);
                                     in.records.push_back(RecordOfDay(d));
                                     in.icu_dates.push_back(static_cast<double>(d) * 86400000.0);
                                   }
                                   return in;
                                 }(),
                                 [] {
                                   Inputs in;
                                   const int64_t first = pf::DaysFromCivil(2000, 1, 1);
                                   for (std::size_t i = 0; i < kRecords; ++i) {
                                     const int64_t d = first + static_cast<int64_t>(i);
                                     in.records.push_back(RecordOfDay(d));
                                     in.icu_dates.push_back(static_cast<double>(d) * 86400000.0);
                                   }
                                   return in;
                                 }()};
  return sets[kind];
}

void Label(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "random days 1601..30827" : "consecutive days");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRecords);
}

void BM_DaysFromCivil(benchmark::State& state) {
  const Inputs& in = InputSet(state.range(0));
  std::vector<int64_t> out(kRecords);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kRecords; ++i) {
      const SYSTEMTIME& r = in.records[i];
      out[i] = pf::DaysFromCivil(r.wYear, r.wMonth, r.wDay);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Label(state);
}

void BM_GregorianToSolarHijri(benchmark::State& state) {
  const Inputs& in = InputSet(state.range(0));
  std::vector<SolarHijriDate> out(kRecords);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kRecords; ++i) out[i] = pf::GregorianToSolarHijri(in.records[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Label(state);
}

// The steps as they read, with both month loops, for scale.
SolarHijriDate* StepsAsWritten(SolarHijriDate* result, const SYSTEMTIME* record) {
  static constexpr int32_t kGregorian[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  static constexpr int32_t kSolar[12] = {31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 29};
  const int32_t year = record->wYear;
  const int32_t g = year - 1600;
  int32_t d = 365 * g + (year - 1597) / 4 - (year - 1501) / 100 + (year - 1201) / 400;
  for (int32_t m = 1; m < record->wMonth && m <= 12; ++m) d += kGregorian[m - 1];
  if (record->wMonth > 2 && ((g % 4 == 0 && g % 100 != 0) || g % 400 == 0)) d += 1;
  const int32_t e = d + record->wDay - 80;
  int32_t r = e % 12053;
  int32_t solar_year = 979 + 33 * (e / 12053) + 4 * (r / 1461);
  r %= 1461;
  if (r >= 366) {
    solar_year += (r - 1) / 365;
    r = (r - 1) % 365;
  }
  int32_t i = 0;
  while (i < 11 && r >= kSolar[i]) r -= kSolar[i++];
  *result = {static_cast<uint16_t>(solar_year), static_cast<uint16_t>(i + 1),
             static_cast<uint16_t>(r + 1)};
  return result;
}

void BM_StepsAsWritten(benchmark::State& state) {
  const Inputs& in = InputSet(state.range(0));
  std::vector<SolarHijriDate> out(kRecords);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kRecords; ++i) StepsAsWritten(&out[i], &in.records[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Label(state);
}

void BM_SolarHijriToGregorian(benchmark::State& state) {
  const Inputs& in = InputSet(state.range(0));
  std::vector<SolarHijriDate> solar(kRecords);
  for (std::size_t i = 0; i < kRecords; ++i) solar[i] = pf::GregorianToSolarHijri(in.records[i]);
  std::vector<std::optional<pf::GregorianDate>> out(kRecords);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kRecords; ++i)
      out[i] = pf::SolarHijriToGregorian(solar[i].year, solar[i].month, solar[i].day);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Label(state);
}

void BM_PersianMonthName(benchmark::State& state) {
  const Inputs& in = InputSet(state.range(0));
  std::vector<const char16_t*> out(kRecords);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kRecords; ++i) out[i] = pf::PersianMonthName(in.records[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Label(state);
}

std::unique_ptr<icu::Calendar> IcuPersianCalendar() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
      icu::TimeZone::getGMT()->clone(), icu::Locale("en@calendar=persian"), status));
  if (U_FAILURE(status) || calendar == nullptr) return nullptr;
  return calendar;
}

void BM_IcuPersian(benchmark::State& state) {
  const Inputs& in = InputSet(state.range(0));
  const std::unique_ptr<icu::Calendar> calendar = IcuPersianCalendar();
  if (calendar == nullptr) {
    state.SkipWithError("ICU has no Persian calendar");
    return;
  }
  std::vector<SolarHijriDate> out(kRecords);
  UErrorCode status = U_ZERO_ERROR;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kRecords; ++i) {
      calendar->setTime(in.icu_dates[i], status);
      out[i] = {static_cast<uint16_t>(calendar->get(UCAL_EXTENDED_YEAR, status)),
                static_cast<uint16_t>(calendar->get(UCAL_MONTH, status) + 1),
                static_cast<uint16_t>(calendar->get(UCAL_DATE, status))};
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  if (U_FAILURE(status)) state.SkipWithError(u_errorName(status));
  Label(state);
}

BENCHMARK(BM_DaysFromCivil)->Arg(0)->Arg(1);
BENCHMARK(BM_GregorianToSolarHijri)->Arg(0)->Arg(1);
BENCHMARK(BM_StepsAsWritten)->Arg(0)->Arg(1);
BENCHMARK(BM_SolarHijriToGregorian)->Arg(0)->Arg(1);
BENCHMARK(BM_PersianMonthName)->Arg(0)->Arg(1);
BENCHMARK(BM_IcuPersian)->Arg(0)->Arg(1);

// Keeps the rate of every run (the median when repeated) for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_None) {}  // plain text, fit to paste
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const auto rate = run.counters.find("items_per_second");
      if (rate == run.counters.end()) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median)
        rates_[run.run_name.str()] = rate->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Rate(const std::string& name) const {
    const auto found = rates_.find(name);
    return found == rates_.end() ? 0.0 : found->second;
  }

 private:
  std::map<std::string, double> rates_;
};

// Ours against ICU on every day of the platform's range, so that the rates compare like with like.
void PrintAgreementWithIcu() {
  const std::unique_ptr<icu::Calendar> calendar = IcuPersianCalendar();
  if (calendar == nullptr) return;
  UErrorCode status = U_ZERO_ERROR;
  int64_t differ = 0;
  for (int64_t day = kFirstDay; day <= kLastDay; ++day) {
    const SYSTEMTIME record = RecordOfDay(day);
    const SolarHijriDate ours = pf::GregorianToSolarHijri(record);
    calendar->setTime(static_cast<double>(day) * 86400000.0, status);
    if (calendar->get(UCAL_EXTENDED_YEAR, status) != ours.year ||
        calendar->get(UCAL_MONTH, status) + 1 != ours.month ||
        calendar->get(UCAL_DATE, status) != ours.day)
      ++differ;
  }
  std::printf("ICU and GregorianToSolarHijri differ on %lld of the %lld days 1601-01-01..30827-12-31%s\n",
              static_cast<long long>(differ), static_cast<long long>(kLastDay - kFirstDay + 1),
              U_FAILURE(status) ? " (ICU reported an error)" : "");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n");
  for (const char* arg : {"0", "1"}) {
    const double ours = reporter.Rate(std::string("BM_GregorianToSolarHijri/") + arg);
    const double civil = reporter.Rate(std::string("BM_DaysFromCivil/") + arg);
    const double icu = reporter.Rate(std::string("BM_IcuPersian/") + arg);
    if (ours <= 0.0) continue;
    std::printf("%s: %.3g conversions/s (%.2f ns each, %.5f%% of a 2.4 us lookup)",
                arg[0] == '0' ? "random days    " : "consecutive days", ours, 1e9 / ours,
                100.0 * (1e9 / ours) / 2400.0);
    if (icu > 0.0) std::printf("; %.1fx ICU's %.3g/s", ours / icu, icu);
    if (civil > 0.0) std::printf("; cost %.2fx a bare DaysFromCivil", civil / ours);
    // clang-format off
    std::printf("\n  goals: >= 1e8/s %s, >= 25x ICU %s, <= 2x DaysFromCivil %s\n",
                ours >= 1e8 ? "met" : "MISSED",
                icu <= 0.0 ? "not measured" : ours >= 25.0 * icu ? "met" : "MISSED",
                civil <= 0.0 ? "not measured" : civil <= 2.0 * ours ? "met" : "MISSED");
    // clang-format on
  }
  if (std::getenv("PF_BENCH_NO_AGREEMENT") == nullptr) PrintAgreementWithIcu();
  return 0;
}
