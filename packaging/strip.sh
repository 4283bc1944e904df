#!/bin/sh
# Strips an installed program as Debian's packaging does: the symbols and also the
# compilers' notes, which only make the program larger. STRIP names the strip of
# another architecture's cross build.
exec "${STRIP:-strip}" --remove-section=.comment --remove-section=.note --strip-unneeded "$@"
