// Read locks around the bytes other open files hold: those bytes are answered, every other byte
// of the range is held against writers, and giving the range back frees it.
#include "backup/range_locks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/byte_locks.h"
#include "testing/temp_folder.h"

namespace backup {
namespace {

using engine::locks::Kind;
using engine::locks::recordByte;

// Two separate opens of one file play two stations. Open-file-description locks belong to the open
// and not to the process, so the two conflict even inside a single test process.
class RangeLocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string file = folder_.file("tabela.dbf");
    // This open creates the file, so it must come before the other one, which does not.
    mine_ = ::open(file.c_str(), O_RDWR | O_CREAT, 0644);
    station_ = ::open(file.c_str(), O_RDWR);  // another open file: another station
  }
  void TearDown() override {
    ::close(mine_);
    ::close(station_);
  }
  core::testing::TempFolder folder_{"estoque-range-locks"};
  int mine_ = -1, station_ = -1;
};

TEST_F(RangeLocksTest, TheBytesOthersHoldAreAnsweredAndTheRestIsHeld) {
  ASSERT_EQ(engine::locks::tryLock(station_, recordByte(3), Kind::Write), 0);
  ASSERT_EQ(engine::locks::tryLock(station_, recordByte(7), Kind::Write), 0);
  const std::optional<std::vector<ByteRange>> held = readLockAround(mine_, {recordByte(1), kToTheEnd});
  ASSERT_TRUE(held);
  std::vector<off_t> starts;
  for (const ByteRange& r : *held) {
    // Each answer is exactly the one locked byte, not a wider stretch around it.
    EXPECT_EQ(r.end, r.start + 1);
    starts.push_back(r.start);
  }
  // readLockAround takes the pieces from a stack, so its answers come in no promised order.
  std::sort(starts.begin(), starts.end());
  EXPECT_EQ(starts, (std::vector<off_t>{recordByte(3), recordByte(7)}));
  // Record 1 lies before both held bytes, 5 between them, 8 just after and 100000 far beyond: one
  // probe for each piece the range was split into.
  for (long n : {1L, 5L, 8L, 100000L}) EXPECT_EQ(engine::locks::tryLock(station_, recordByte(n), Kind::Write), EAGAIN) << n;
  unlockRange(mine_, {recordByte(1), kToTheEnd});
  // The same byte was refused above, so success here shows that the unlock worked.
  EXPECT_EQ(engine::locks::tryLock(station_, recordByte(5), Kind::Write), 0);
}

TEST_F(RangeLocksTest, ALockToTheEndIsAnsweredToTheEnd) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = recordByte(10);
  // A length of 0 locks to the end of the file however far it grows; the answer must give that as
  // kToTheEnd and not as an empty range.
  fl.l_len = 0;
  ASSERT_EQ(fcntl(station_, F_OFD_SETLK, &fl), 0);
  const std::optional<std::vector<ByteRange>> held = readLockAround(mine_, {recordByte(1), kToTheEnd});
  ASSERT_TRUE(held);
  ASSERT_EQ(held->size(), 1u);
  EXPECT_EQ(held->front().start, recordByte(10));
  EXPECT_EQ(held->front().end, kToTheEnd);
  // The byte just before the other station's lock is still held by the reader.
  EXPECT_EQ(engine::locks::tryLock(station_, recordByte(9), Kind::Write), EAGAIN);
}

}  // namespace
}  // namespace backup
