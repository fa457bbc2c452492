#!/usr/bin/env bash
# The translations' files in po/, with gettext's own tools (the package
# gettext; scripts/install-deps.sh test installs it).
#   scripts/po.sh update   regenerates the template po/veldran.pot from the
#                          texts the code marks with N_, and merges it into
#                          every po/CODE.po (new texts untranslated, changed
#                          ones marked fuzzy for the translator to review)
#   scripts/po.sh check    fails when the template lacks a text of the code or
#                          holds one the code no longer has, or when a
#                          catalogue does not pass msgfmt --check, has a fuzzy
#                          or untranslated entry, or is not in step with the
#                          template
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in xgettext msgfmt msgmerge msgcmp; do
  if ! command -v "$tool" >/dev/null; then
    echo "po.sh: $tool not found; scripts/install-deps.sh test installs gettext" >&2
    exit 2
  fi
done

TEMPLATE=po/veldran.pot
version=$(sed -n 's/^project(veldran VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# The template as the code has it now, into $1.
extract() {
  local sources
  mapfile -t sources < <(grep -rlF --include='*.cpp' --include='*.h' 'N_("' \
    engine shell platform app | LC_ALL=C sort)
  xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=N_ \
    --add-comments=TRANSLATORS: --add-location=file --no-wrap \
    --package-name=VELDRAN --package-version="$version" \
    --copyright-holder="The VELDRAN developers" --msgid-bugs-address="The VELDRAN developers" \
    --output="$1" "${sources[@]}"
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fresh="$scratch/veldran.pot"
extract "$fresh"
mapfile -t catalogues < <(find po -name '*.po' | LC_ALL=C sort)

case "${1:-}" in
  update)
    # Only the creation date differs: the template is kept as it is.
    if ! [[ -f "$TEMPLATE" ]] ||
      ! diff -q <(grep -v '^"POT-Creation-Date:' "$TEMPLATE") \
        <(grep -v '^"POT-Creation-Date:' "$fresh") >/dev/null; then
      cp "$fresh" "$TEMPLATE"
      echo "po.sh: $TEMPLATE regenerated"
    fi
    for po in "${catalogues[@]}"; do
      msgmerge --quiet --update --backup=none --no-wrap "$po" "$TEMPLATE"
      echo "po.sh: $po merged"
    done
    ;;
  check)
    failed=0
    # msgcmp DEF REF: every msgid of REF is in DEF.
    if ! msgcmp --use-untranslated "$TEMPLATE" "$fresh" ||
      ! msgcmp --use-untranslated "$fresh" "$TEMPLATE"; then
      echo "po.sh: $TEMPLATE is not in step with the code's texts; run scripts/po.sh update" >&2
      failed=1
    fi
    for po in "${catalogues[@]}"; do
      if ! statistics=$(msgfmt --check --statistics --output-file=/dev/null "$po" 2>&1); then
        echo "$statistics" >&2
        echo "po.sh: $po does not pass msgfmt --check" >&2
        failed=1
        continue
      fi
      echo "po.sh: $po: $statistics"
      if [[ "$statistics" == *fuzzy* || "$statistics" == *untranslated* ]]; then
        echo "po.sh: $po has fuzzy or untranslated entries" >&2
        failed=1
      fi
      # Every text of the template translated, and no translation of a text
      # the template no longer has.
      if ! msgcmp "$po" "$TEMPLATE" || ! msgcmp --use-untranslated --use-fuzzy "$TEMPLATE" "$po"
      then
        echo "po.sh: $po is not in step with $TEMPLATE; run scripts/po.sh update" >&2
        failed=1
      fi
    done
    exit "$failed"
    ;;
  *)
    echo "usage: scripts/po.sh update|check" >&2
    exit 2
    ;;
esac
