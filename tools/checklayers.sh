#!/usr/bin/env bash
# Checks that each folder includes only from itself and from the layers below
# it, lowest first:
#   data  <  widgets  <  contractlist, editor, users, settings  <  app
# The four feature folders are peers and include none of each other; the
# main window's form (ui_TForm1.h) belongs to app/ alone. Tests of data/ and
# widgets/ keep to their layer too, and so does the test support they use.
# Prints every offending line and exits non-zero when there is one.
#
#   tools/checklayers.sh [source root]
set -uo pipefail
cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}"

rank() {
    case "$1" in
    data) echo 0 ;;
    widgets) echo 1 ;;
    contractlist | editor | users | settings) echo 2 ;;
    app) echo 3 ;;
    *) echo -1 ;;
    esac
}

failures=0
offend() {
    printf '%s: %s\n' "$1" "$2"
    failures=$((failures + 1))
}

# check <file> <folder the file counts as>
check() {
    local file=$1 own=$2 own_rank line target folder
    own_rank=$(rank "$own")
    while IFS= read -r line; do
        target=${line#*\"}
        target=${target%%\"*}
        case "$target" in
        ui_TForm1.h)
            [[ $own == app ]] || offend "$file" "includes the main window's form ($target)"
            continue ;;
        tests/support/*)
            case "$own:$target" in
            data:tests/support/testsupport.h | data:tests/support/dbfixtures.h | data:tests/support/memorypasswordstore.h | \
            data:tests/support/privatemariadb.h) ;;
            widgets:tests/support/testsupport.h | widgets:tests/support/dbfixtures.h | widgets:tests/support/privatemariadb.h | \
            widgets:tests/support/memorypasswordstore.h | widgets:tests/support/scripteddialogs.h | \
            widgets:tests/support/recordingopener.h | widgets:tests/support/recordingprinter.h) ;;
            data:* | widgets:*) offend "$file" "includes test support of a higher layer ($target)" ;;
            esac
            continue ;;
        */*) folder=${target%%/*} ;;
        *) continue ;; # same folder, generated files
        esac
        local r
        r=$(rank "$folder")
        ((r < 0)) && continue
        [[ $folder == "$own" ]] && continue
        if ((r >= own_rank)); then
            offend "$file" "$own/ includes $target"
        fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
}

for folder in data widgets contractlist editor users settings app; do
    [[ -d $folder ]] || continue
    while IFS= read -r f; do
        check "$f" "$folder"
    done < <(find "$folder" -type f \( -name '*.cpp' -o -name '*.h' \))
done

# Tests of the two lowest layers, and the support they link.
for folder in data widgets; do
    [[ -d tests/$folder ]] || continue
    while IFS= read -r f; do
        check "$f" "$folder"
    done < <(find "tests/$folder" -type f \( -name '*.cpp' -o -name '*.h' \))
done
for f in tests/support/testsupport.cpp tests/support/testsupport.h tests/support/dbfixtures.cpp tests/support/dbfixtures.h \
         tests/support/memorypasswordstore.cpp tests/support/memorypasswordstore.h \
         tests/support/privatemariadb.cpp tests/support/privatemariadb.h; do
    [[ -f $f ]] && check "$f" data
done
for f in tests/support/scripteddialogs.cpp tests/support/scripteddialogs.h tests/support/recordingopener.cpp \
         tests/support/recordingopener.h tests/support/recordingprinter.cpp tests/support/recordingprinter.h; do
    [[ -f $f ]] && check "$f" widgets
done

if ((failures)); then
    printf '%d include(s) against the layers\n' "$failures"
    exit 1
fi
echo "layers: every include points to its own folder or a lower layer"
