// The stamp columns' texts: ISO 8601 local times with their offset, and the offsets alone, across
// the epoch, far from it, and with offsets west, east and of seconds; and the columns by name.
#include "stamp_columns.h"

#include <gtest/gtest.h>

namespace pf::host {

// The seam's offset, here a fixed +04:30, so that StampOf can be seen to use it.
bool LocalOffsetAt(int64_t, int32_t* offset) {
  *offset = 16'200;
  return true;
}

namespace {

TEST(IsoText, LocalTimeWithItsOffset) {
  struct Case {
    int64_t utc;
    int32_t offset;
    const char* iso;
  };
  const Case cases[] = {
      {1'625'117'400, 16'200, "2021-07-01T10:00:00+04:30"},   // Tehran, summer 2021
      {1'609'482'600, 12'600, "2021-01-01T10:00:00+03:30"},   // Tehran, winter
      {1'609'482'600, 0, "2021-01-01T06:30:00+00:00"},        // UTC
      {1'609'482'600, -25'200, "2020-12-31T23:30:00-07:00"},  // west, the day before
      {0, 0, "1970-01-01T00:00:00+00:00"},
      {-1, 0, "1969-12-31T23:59:59+00:00"},  // before the epoch, floored
      {-86'400, 12'600, "1969-12-31T03:30:00+03:30"},
      {-11'644'473'600, 0, "1601-01-01T00:00:00+00:00"},         // the first stamp of a file
      {-1'420'000'000, 12'344, "1925-01-01T22:59:04+03:25:44"},  // a local mean time
      {4'102'444'800, 50'400, "2100-01-01T14:00:00+14:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(IsoText(Stamp{c.utc, c.offset}), c.iso) << c.utc << " " << c.offset;
}

TEST(OffsetText, HoursAndMinutesOrSecondsTooSignAlways) {
  EXPECT_EQ(OffsetText(0), "+00:00");
  EXPECT_EQ(OffsetText(16'200), "+04:30");
  EXPECT_EQ(OffsetText(-12'600), "-03:30");
  EXPECT_EQ(OffsetText(-39'600), "-11:00");
  EXPECT_EQ(OffsetText(12'344), "+03:25:44");
  EXPECT_EQ(OffsetText(-59), "-00:00:59");
}

TEST(StampColumns, ByNameAnyCaseEachStampOnceInEachPart) {
  ASSERT_NE(FindStampColumn("WriteISO"), nullptr);
  EXPECT_EQ(FindStampColumn("WriteISO")->kind, StampKind::kWrite);
  EXPECT_EQ(FindStampColumn("accessunix")->part, StampPart::kUnix);
  EXPECT_EQ(FindStampColumn("creationoffset")->kind, StampKind::kCreation);
  EXPECT_EQ(FindStampColumn("writedate"), nullptr);
  EXPECT_EQ(FindStampColumn("writeiso "), nullptr);
}

TEST(StampOf, PicksTheStampAndItsOffset) {
  const FileStamps stamps{.creation = 1, .last_write = 2, .last_access = 3};
  Stamp stamp;
  ASSERT_TRUE(StampOf(stamps, StampKind::kAccess, &stamp));
  EXPECT_EQ(stamp.utc, 3);
  EXPECT_EQ(stamp.offset, 16'200);
  ASSERT_TRUE(StampOf(stamps, StampKind::kCreation, &stamp));
  EXPECT_EQ(stamp.utc, 1);
}

}  // namespace
}  // namespace pf::host
