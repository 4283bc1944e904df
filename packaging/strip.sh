#!/bin/sh
# Strips an installed program as Debian's packaging does: the symbols and also the
# compilers' notes, which only make the program larger.
exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$@"
