#pragma once

#include <ostream>
#include <vector>

#include "model/drive_map.h"
#include "msgedit/echo_areas.h"
#include "msgedit/echo_list.h"

namespace zorvan::msgedit {

// The BBS's echomail areas written for a tosser or an uplink, in UTF-8, in the layout
// ReadEchoList takes back to the same tags, names and paths: a .NA list ("TAG name"),
// an AREAS.BBS ("path TAG", no origin) or EchoArea lines ("EchoArea TAG path -b base
// -d "name""). A path goes through the drive map where a drive holds it, else as
// stored. Areas without a path (Hudson boards) are left out: a tosser keeps no such
// base by a path. An AREAS.BBS holds no names.
void WriteEchoAreas(const std::vector<BbsEchoArea>& areas, EchoListFormat format,
                    const engine::DriveMap& drives, std::ostream& out);

}  // namespace zorvan::msgedit
