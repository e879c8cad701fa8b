#!/usr/bin/env bash
# Runs tools/checklayers.sh on small source trees made here and checks which
# includes it refuses: both spellings of an include, paths with ../, and the
# generated form headers, whose folder is the one holding the form.
#
#   tests/tools/tst_checklayers.sh <source root>
set -uo pipefail
root=${1:-$(dirname "${BASH_SOURCE[0]}")/../..}
check=$root/tools/checklayers.sh

tmp=$(mktemp -d "${TMPDIR:-/tmp}/checklayers.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

failed=0
fail() {
    printf 'FAIL: %s\n' "$*"
    failed=1
}

# put <tree> <file> <line>...: writes the file with these lines.
put() {
    local tree=$1 file=$2
    shift 2
    mkdir -p "$tree/$(dirname "$file")"
    printf '%s\n' "$@" >"$tree/$file"
}

# expect <tree> <offending file>...: the check refuses exactly these files,
# one include each, and exits non-zero (zero when none is given).
expect() {
    local tree=$1 out rc
    shift
    out=$("$check" "$tree")
    rc=$?
    local -a got=()
    mapfile -t got < <(grep -E '^[^ :]+\.(cpp|h): ' <<<"$out" | cut -d: -f1 | sort)
    local -a want=()
    mapfile -t want < <(printf '%s\n' "$@" | grep -v '^$' | sort)
    if [[ "${got[*]}" != "${want[*]}" ]]; then
        fail "$tree: refused [${got[*]}], expected [${want[*]}]"
        printf '%s\n' "$out"
    fi
    if (($# == 0 && rc != 0)) || (($# > 0 && rc == 0)); then
        fail "$tree: exit code $rc with $# offending include(s)"
    fi
}

# --- forms beside their classes --------------------------------------------
t=$tmp/beside
put "$t" editor/TForm3.ui '<ui/>'
put "$t" editor/opening.h '#pragma once'
put "$t" editor/tform3.h '#pragma once' 'class TForm3 : public QWidget {};'
put "$t" editor/detail/notes.cpp '#include "../opening.h"'
put "$t" editor/tform3.cpp '#include "ui_TForm3.h"' '#include <QWidget>' '#include "editor/tform3.h"'
put "$t" data/connection.h '#pragma once'
put "$t" widgets/dialogs.h '#pragma once'
# angle brackets: refused from a peer, accepted from a higher layer
put "$t" contractlist/grid.cpp '#include <editor/opening.h>' '#include <data/connection.h>'
put "$t" app/main.cpp '#include <editor/opening.h>' '#include "ui_TForm3.h"'
# ../ : refused into a peer, accepted into a lower layer
put "$t" users/login.cpp '#include "../editor/opening.h"' '#include "../widgets/dialogs.h"'
# a form header of a peer
put "$t" settings/properties.cpp '#include "ui_TForm3.h"' '# include <widgets/dialogs.h>'
expect "$t" contractlist/grid.cpp users/login.cpp settings/properties.cpp

# --- forms still with the resources: the class's folder owns them ----------
t=$tmp/resources
put "$t" resources/forms/Tfrm_DB.ui '<ui/>'
put "$t" settings/tfrm_db.h '#pragma once' 'class Tfrm_DB;' 'class Tfrm_DB : public QDialog' '{' '};'
put "$t" editor/forward.h '#pragma once' 'class Tfrm_DB;'
put "$t" settings/tfrm_db.cpp '#include "ui_Tfrm_DB.h"'
put "$t" editor/uses.cpp '#include "ui_Tfrm_DB.h"'
put "$t" app/uses.cpp '#include <ui_Tfrm_DB.h>'
expect "$t" editor/uses.cpp

# --- a form header no folder holds ---------------------------------------------
t=$tmp/unknown
put "$t" widgets/w.cpp '#include "ui_Nowhere.h"'
expect "$t" widgets/w.cpp

# --- a clean tree, and ../ that stays inside the own folder -------------------
t=$tmp/clean
put "$t" data/a.h '#pragma once'
put "$t" data/sub/b.cpp '#include "../a.h"' '#include "data/a.h"' '#include <QString>'
put "$t" widgets/c.cpp '#include "../data/a.h"' '#include <data/a.h>'
expect "$t"

# --- the tests of data/ keep to their layer -----------------------------------
t=$tmp/tests
put "$t" data/a.h '#pragma once'
put "$t" widgets/w.h '#pragma once'
put "$t" tests/data/tst_a.cpp '#include "../../widgets/w.h"' '#include "../support/testsupport.h"'
expect "$t" tests/data/tst_a.cpp

((failed)) && exit 1
echo "checklayers: every case refused and accepted as expected"
