#!/usr/bin/env bash
# Takes a catalogue through LibreOffice Calc and back: a sample catalogue with Polish, Czech and
# Hungarian letters (and lines with commas, quotes, blanks, line breaks and texts that look like
# numbers, dates or formulas) is exported with discat-convert, opened by Calc as UTF-8 CSV with
# every column as text and kept in Calc's own format, saved again by Calc as CSV, and imported
# back. The list file that comes back must be the one that went out, byte for byte, and Calc's
# document must hold the letters themselves.
#
# Usage: scripts/check-calc-roundtrip.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build}" && pwd)"
convert="$build/discat-convert"
sample="$build/discat-sample"

work="$(mktemp -d "${TMPDIR:-/tmp}/discat-calc.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"
# A profile of its own, so that no user's settings count and nothing of theirs is touched.
export HOME="$work/home"
mkdir -p "$HOME"
calc=(soffice --headless --norestore "-env:UserInstallation=file://$work/profile")
# UTF-8 (76), comma (44), double quote (34), from line 1, the five columns as text (format 2).
csv_in="Text - txt - csv (StarCalc):44,34,76,1,1/2/2/2/3/2/4/2/5/2"
# Calc's own CSV: UTF-8, comma, double quote, quotes only where Calc needs them.
csv_out="csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,false,false"

"$sample" 3000 catalogue.lst
printf '%s\r\n' \
  'Demo name,Group,Disk ID,Size,Comment' \
  '"Comma, Inc.","Quote ""Crew""",001,"1,5 MB"," leading blank"' \
  '"Trailing blank ",=1+1,12.05.1993,1e5,"say ""hi"""' \
  '-5,TRUE,0x1F,50%,€ – „quotes” … ‰ ™' \
  '"two
lines",  , ,,' \
  ',,,,' \
  'Łódź Żółć,Příliš žluťoučký kůň,Árvíztűrő,ŐŰ,tükörfúrógép ĄĘŚĆŃ ąęść' >tricky.csv
"$convert" import --append tricky.csv catalogue.lst
"$convert" check catalogue.lst >/dev/null

"$convert" export catalogue.lst catalogue.csv
"${calc[@]}" --infilter="$csv_in" --convert-to fods --outdir calc catalogue.csv >calc.log 2>&1
"${calc[@]}" --convert-to "$csv_out" --outdir back calc/catalogue.fods >>calc.log 2>&1 || {
  cat calc.log
  exit 1
}

# The letters as Calc keeps them in its document.
for word in 'Żółw' 'Źródło' 'Śnieżyca' 'Łąka' 'Řeka' 'Šňůra' 'Černí Řezbáři' 'Fűzfa' 'Őrség' \
  'Szélső Ősök' 'Příliš žluťoučký kůň' 'Árvíztűrő' 'tükörfúrógép ĄĘŚĆŃ ąęść'; do
  if ! grep -qF "$word" calc/catalogue.fods; then
    echo "Calc's document lacks \"$word\""
    exit 1
  fi
done

"$convert" import back/catalogue.csv back.lst
if ! cmp -s catalogue.lst back.lst; then
  echo "The catalogue that came back from Calc differs from the one exported"
  cmp catalogue.lst back.lst || true
  exit 1
fi
# Calc wrote its own CSV, not a copy of ours: it ends its rows in LF alone.
if cmp -s catalogue.csv back/catalogue.csv; then
  echo "Calc's CSV is byte for byte the exported one; the round trip proved nothing"
  exit 1
fi
records=$(($(stat -c %s back.lst) / 286))
echo "Calc round trip: $records records came back byte for byte"
