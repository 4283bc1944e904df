/*
 * Builds message area records and puts altered versions of them into a file as another program
 * would. Each entry of the table pairs a function that derives the new records from the old with
 * one of two ways to store them.
 */
#include "tests/support/outside_program.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "model/rebuild.h"
#include "msgedit/message_area_kind.h"
#include "tools/fixture_builder.h"

namespace zorvan::testing {

namespace {

std::string NameOf(const char* stem, int i) {
  char name[16];
  std::snprintf(name, sizeof name, "%s %02d", stem, i);
  return name;
}

// Needs at least two records; the ones behind the gap move up by one and are numbered anew.
Records WithoutTheSecond(const Records& before) {
  Records after = before;
  after.erase(after.begin() + 1);
  return Renumbered(after);
}

Records SecondGoneOneAdded(const Records& before) {
  // One out and one in keeps the record count, so a changed file cannot be told by its length.
  Records after = WithoutTheSecond(before);
  after.push_back(AreasNamed("Outside", 1).front());
  return Renumbered(after);
}

// Needs at least five records.
Records FirstFive(const Records& before) { return {before.begin(), before.begin() + 5}; }

Records FiveMore(const Records& before) {
  Records after = before;
  for (const engine::AreaBytes& record : AreasNamed("Grown", 5)) after.push_back(record);
  return Renumbered(after);
}

// Positions count from 0: without the second area, 10 becomes 9; of five areas the last is at 4;
// areas added at the end leave 10 alone.
constexpr OutsideChange kChanges[] = {
    {"renamed over", WithoutTheSecond, PutByRename, 9},
    {"rewritten in place at the same size", SecondGoneOneAdded, PutInPlace, 9},
    {"cut short", FirstFive, PutInPlace, 4},
    {"grown", FiveMore, PutInPlace, 10},
};

}  // namespace

Records AreasNamed(const char* stem, int count) {
  Records records;
  for (int i = 0; i < count; ++i) {
    records.push_back(fixtures::MessageArea(
        {.name = NameOf(stem, i), .path = "C:\\SQ\\" + std::to_string(i),
         .filler = static_cast<std::uint8_t>(0x40 + i % 150)},
        i));
  }
  return records;
}

engine::AreaBytes Joined(const Records& records) {
  engine::AreaBytes bytes;
  for (const engine::AreaBytes& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

Records Renumbered(Records records) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    engine::SetStoredAreaNumber(msgedit::MessageAreaKind(), records[i], static_cast<int>(i) + 1);
  }
  return records;
}

void PutByRename(const std::string& path, const engine::AreaBytes& bytes) {
  const std::string made = path + ".OUTSIDE";
  fixtures::WriteBytes(made, bytes);
  // The path now names another file, while a descriptor opened earlier still reads the old one.
  ASSERT_EQ(std::rename(made.c_str(), path.c_str()), 0);
}

void PutInPlace(const std::string& path, const engine::AreaBytes& bytes) {
  // Neither created nor truncated on opening, so the file must exist and stays the same one for
  // whoever has it open.
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  // Only a shorter content needs this, to drop the old tail behind it.
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(bytes.size())), 0);
  ::close(fd);
}

std::span<const OutsideChange> OutsideChanges() { return kChanges; }

}  // namespace zorvan::testing
