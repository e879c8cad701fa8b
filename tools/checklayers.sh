#!/usr/bin/env bash
# Checks that each folder includes only from itself and from the layers below
# it, lowest first:
#   data  <  widgets  <  contractlist, editor, users, settings  <  app
# The four feature folders are peers and include none of each other. Tests of
# data/ and widgets/ keep to their layer too, and so does the test support
# they use.
#
# Both spellings count, #include "..." and #include <...>; a path with ./ or
# ../ is taken from the including file's folder. A generated form header
# ui_X.h belongs to the folder that holds X.ui; a form still kept with the
# resources (resources/forms/X.ui) belongs to the folder whose header
# declares the class X.
# Prints every offending line and exits non-zero when there is one.
#
#   tools/checklayers.sh [source root]
set -uo pipefail
cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" || exit 2

layers=(data widgets contractlist editor users settings app)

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

# The folder of each form: form_owner[X] for X.ui.
declare -A form_owner=()
existing_layers=()
for folder in "${layers[@]}"; do
    [[ -d $folder ]] && existing_layers+=("$folder")
done
if ((${#existing_layers[@]})); then
    while IFS= read -r ui; do
        name=${ui##*/}
        form_owner[${name%.ui}]=${ui%%/*}
    done < <(find "${existing_layers[@]}" -type f -name '*.ui')
fi
if [[ -d resources/forms ]]; then
    while IFS= read -r ui; do
        name=${ui##*/}
        name=${name%.ui}
        [[ -n ${form_owner[$name]:-} ]] && continue
        owner=
        if ((${#existing_layers[@]})); then
            owner=$(grep -rlE "^[[:space:]]*class[[:space:]]+$name([[:space:]:{]|$)[^;]*$" --include='*.h' \
                "${existing_layers[@]}" | head -n 1)
        fi
        form_owner[$name]=${owner%%/*}
    done < <(find resources/forms -type f -name '*.ui')
fi

# normalise <path>: the path with ./ and dir/../ taken out; empty when it
# climbs above the source root.
normalise() {
    local -a out=()
    local part
    IFS=/ read -ra parts <<<"$1"
    for part in "${parts[@]}"; do
        case "$part" in
        '' | .) ;;
        ..)
            ((${#out[@]})) || return 0
            unset 'out[${#out[@]}-1]' ;;
        *) out+=("$part") ;;
        esac
    done
    local IFS=/
    printf '%s' "${out[*]}"
}

# check <file> <folder the file counts as>
check() {
    local file=$1 own=$2 own_rank line target path folder dir r
    own_rank=$(rank "$own")
    dir=${file%/*}
    while IFS= read -r line; do
        target=${line#*include}
        target=${target#"${target%%[\"<]*}"}
        target=${target:1}
        target=${target%%[\">]*}
        case "${target##*/}" in
        ui_*.h)
            local form=${target##*/}
            form=${form#ui_}
            form=${form%.h}
            folder=${form_owner[$form]:-}
            if [[ -z $folder ]]; then
                offend "$file" "includes the form header $target, but no folder holds $form.ui"
                continue
            fi ;;
        *)
            if [[ $target == ./* || $target == ../* || ($target == */* && -e $dir/$target) ]]; then
                path=$(normalise "$dir/$target")
            elif [[ $target == */./* || $target == */../* ]]; then
                path=$(normalise "$target")
            else
                path=$target
            fi
            case "$path" in
            tests/support/*)
                case "$own:$path" in
                data:tests/support/testsupport.h | data:tests/support/dbfixtures.h | data:tests/support/memorypasswordstore.h | \
                data:tests/support/privatemariadb.h | data:tests/support/mysqlrelay.h) ;;
                widgets:tests/support/testsupport.h | widgets:tests/support/dbfixtures.h | widgets:tests/support/privatemariadb.h | \
                widgets:tests/support/memorypasswordstore.h | widgets:tests/support/scripteddialogs.h | \
                widgets:tests/support/recordingopener.h | widgets:tests/support/modal.h | widgets:tests/support/recordingprinter.h) ;;
                data:* | widgets:*) offend "$file" "includes test support of a higher layer ($target)" ;;
                esac
                continue ;;
            */*) folder=${path%%/*} ;;
            *) continue ;; # a file at the root or a system header
            esac ;;
        esac
        r=$(rank "$folder")
        ((r < 0)) && continue
        [[ $folder == "$own" ]] && continue
        if ((r >= own_rank)); then
            offend "$file" "$own/ includes $target"
        fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$file")
}

for folder in "${layers[@]}"; do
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
         tests/support/privatemariadb.cpp tests/support/privatemariadb.h \
         tests/support/mysqlrelay.cpp tests/support/mysqlrelay.h; do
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
