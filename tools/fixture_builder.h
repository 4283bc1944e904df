#pragma once

namespace zorvan::fixtures {}
