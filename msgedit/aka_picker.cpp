/*
 * Shows an area's address as a field, waits for a key and, on Enter, lets the operator choose from
 * a list. The file is read once per call, so field, list and final text agree.
 */
#include "msgedit/aka_picker.h"

#include <algorithm>
#include <string>
#include <vector>

#include "msgedit/aka.h"
#include "toolkit/pick_list.h"
#include "toolkit/screen.h"

namespace zorvan::msgedit {

namespace {

constexpr int kNarrowestField = 20;
constexpr int kNarrowestListLine = 18;
constexpr int kListBackground = 1;

// Once a key ends the field, Enter opens the list of addresses over the form.
toolkit::FieldResult<int> PickAkaBelowField(const std::vector<AkaAddress>& addresses, int column,
                                            int row, int position) {
  // Any key but Enter hands the position back unchanged, even one that names no address.
  const toolkit::FieldResult<int> ended{position, toolkit::WaitForFieldEnd()};
  if (!toolkit::IsEnter(ended.key) || addresses.empty()) return ended;
  const toolkit::Overlay overlay;
  // One column more than the longest address: 23 characters give a line of 24, while 17 or fewer
  // stay at 18.
  const toolkit::PickList list{column, row, std::max(kNarrowestListLine, LongestAddress(addresses) + 1),
                               kListBackground, static_cast<int>(addresses.size()),
                               [&](int item) { return akaText(addresses, item); }};
  // A position that names no address opens the list on the first one.
  const int first = HoldsPosition(addresses, position) ? position : 0;
  return toolkit::RunPickList(list, first, first, position);
}

}  // namespace

toolkit::FieldResult<int> pickAka(int column, int row, int position) {
  const std::vector<AkaAddress> addresses = ReadAkaFile();
  const int longest = LongestAddress(addresses);
  const std::string shown = akaText(addresses, position);
  // The text shown counts too, as "#-12345 not in AKA.PRO" takes 22 columns. Both draws use this
  // one width, so the second covers the first.
  const int fieldWidth =
      std::max({kNarrowestField, longest, static_cast<int>(shown.size())});
  toolkit::DrawActiveField(column, row, fieldWidth, shown);
  const toolkit::FieldResult<int> picked = PickAkaBelowField(addresses, column, row, position);
  toolkit::DrawInactiveField(column, row, fieldWidth, akaText(addresses, picked.value));
  return picked;
}

}  // namespace zorvan::msgedit
