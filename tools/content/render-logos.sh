#!/usr/bin/env bash
# Renders every language's title logo to content/languages/<Folder>/logo.png: the game's name in
# bold coloured letters with a white outline and a soft shadow, and under it the words "word
# puzzle" in the language, on a transparent 560x200 picture that fits the start screen.
# Needs ImageMagick and the Noto fonts (apt-get install imagemagick fonts-noto-core fonts-noto-cjk).
# The pictures are committed; run this again after changing a name or a colour.
set -euo pipefail

Root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
LatinFont=/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf
CjkFont=/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc
Name="letterpath"
Colours=("#F25C54" "#F7A531" "#F2C12E" "#7BC86C" "#3BB4C1" "#4C8DF6" "#8A6CF0" "#D45AD8" "#F25C8A" "#F28A3B")
Width=560
Height=200

# Folder|subtitle|subtitle font
Logos=(
  "French|JEU DE MOTS|$LatinFont"
  "German|WORTRÄTSEL|$LatinFont"
  "Japanese|ことばパズル|$CjkFont"
  "Indonesian|TEKA-TEKI KATA|$LatinFont"
  "English|WORD PUZZLE|$LatinFont"
  "Spain|JUEGO DE PALABRAS|$LatinFont"
  "Portugal|JOGO DE PALAVRAS|$LatinFont"
  "Netherlands|WOORDPUZZEL|$LatinFont"
  "Poland|ŁAMIGŁÓWKA SŁOWNA|$LatinFont"
  "Sweden|ORDPUSSEL|$LatinFont"
  "Russia|ИГРА В СЛОВА|$LatinFont"
  "Turkey|KELİME OYUNU|$LatinFont"
)

Work="$(mktemp -d)"
trap 'rm -rf "$Work"' EXIT

# The name: one picture per letter (a thick white outline under the coloured letter), side by side.
Letters=()
for ((i = 0; i < ${#Name}; i++)); do
  Letter="${Name:i:1}"
  Colour="${Colours[i % ${#Colours[@]}]}"
  convert -background none -font "$LatinFont" -pointsize 120 \
    \( -fill white -stroke white -strokewidth 16 label:"$Letter" \) \
    \( -fill "$Colour" -stroke "$Colour" -strokewidth 3 label:"$Letter" \) \
    -gravity center -compose over -composite "$Work/letter$i.png"
  Letters+=("$Work/letter$i.png")
done
convert -background none "${Letters[@]}" +append -trim +repage "$Work/name.png"

for Entry in "${Logos[@]}"; do
  IFS='|' read -r Folder Subtitle Font <<<"$Entry"
  Target="$Root/content/languages/$Folder/logo.png"
  mkdir -p "$(dirname "$Target")"
  convert -background none -font "$Font" -pointsize 38 \
    \( -fill white -stroke white -strokewidth 10 label:"$Subtitle" \) \
    \( -fill "#5B3FA8" -stroke "#5B3FA8" -strokewidth 1 label:"$Subtitle" \) \
    -gravity center -compose over -composite -trim +repage "$Work/subtitle.png"
  convert -background none "$Work/name.png" "$Work/subtitle.png" -gravity center -smush 4 \
    -resize "$((Width - 24))x$((Height - 20))>" \
    \( +clone -background "#00000070" -shadow 60x3+0+5 \) +swap -background none -layers merge \
    +repage -gravity center -extent "${Width}x${Height}" -strip "PNG32:$Target"
  echo "wrote ${Target#"$Root/"}"
done
