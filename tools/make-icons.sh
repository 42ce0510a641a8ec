#!/usr/bin/env bash
# Draws the node and state icons of dist/ICON (32 x 32 and 16 x 16 in one .ico each) with
# ImageMagick. The shipped files were made by this script; run it again after changing a design.
set -euo pipefail
cd "$(dirname "$0")/.."
out=dist/ICON
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# icon NAME DRAW-ARGUMENTS... : draws on a transparent 32 x 32 canvas.
icon() {
  local name=$1
  shift
  convert -size 32x32 xc:none -strokewidth 1.5 "$@" "$tmp/$name.png"
  convert "$tmp/$name.png" -define icon:auto-resize=32,16 "$out/$name.ico"
}

# A round state mark in a colour, with an optional letter.
state() {
  local name=$1 fill=$2 letter=${3:-}
  local args=(-fill "$fill" -stroke '#303030' -draw 'circle 16,16 16,3')
  if [ -n "$letter" ]; then
    args+=(-stroke none -fill white -font DejaVu-Sans-Bold -pointsize 18 -gravity center
           -annotate +0+1 "$letter")
  fi
  icon "$name" "${args[@]}"
}

# A warning triangle in a colour.
triangle() {
  icon "$1" -fill "$2" -stroke '#303030' -draw 'polygon 16,3 30,29 2,29' \
    -stroke none -fill white -font DejaVu-Sans-Bold -pointsize 17 -gravity center \
    -annotate +0+4 '!'
}

# A computer: screen and foot.
monitor() {
  icon "$1" -fill '#d8d8d8' -stroke '#404040' -draw 'roundrectangle 3,4 29,22 2,2' \
    -fill "$2" -stroke none -draw 'rectangle 6,7 26,19' \
    -fill '#909090' -stroke '#404040' -draw 'rectangle 12,23 20,25' -draw 'rectangle 7,26 25,29'
}

state NORMAL '#2fae3a'
state REPAIR '#2f7fd8'
state WARNING '#e8c51c'
state LOW '#f08a1c'
state HIGH '#d8262a'
state UNKOWN '#8a8a8a' '?'
state OFF '#d0d0d0' '-'
state INFO '#2f6fd8' 'i'
triangle LOWSTATE '#f08a1c'
triangle HIGHSTATE '#d8262a'

monitor DEFAULT '#6a8ab0'
monitor NODE '#3a78c8'
monitor PC '#3a78c8'
monitor PC1_PC '#4aa0d8'
server() {
  icon "$1" -fill '#c8c8c8' -stroke '#404040' -draw 'roundrectangle 9,2 23,30 2,2' \
    -fill '#303030' -stroke none -draw 'rectangle 12,6 20,8' -draw 'rectangle 12,11 20,13' \
    -fill "$2" -draw 'circle 16,24 16,22'
}
router() {
  icon "$1" -fill "$2" -stroke '#203040' -draw 'ellipse 16,16 14,9 0,360' \
    -stroke white -strokewidth 2 -draw 'line 8,16 24,16' -draw 'line 16,10 16,22' \
    -draw 'line 20,13 24,16' -draw 'line 20,19 24,16' -draw 'line 12,13 8,16' -draw 'line 12,19 8,16'
}
switch() {
  icon "$1" -fill "$2" -stroke '#203020' -draw 'roundrectangle 2,10 30,22 2,2' \
    -fill white -stroke none -draw 'rectangle 5,14 8,17' -draw 'rectangle 11,14 14,17' \
    -draw 'rectangle 17,14 20,17' -draw 'rectangle 23,14 26,17'
}
hub() {
  icon "$1" -fill "$2" -stroke '#302040' -draw 'roundrectangle 2,11 30,21 2,2' \
    -fill white -stroke none -draw 'circle 8,16 8,14' -draw 'circle 16,16 16,14' -draw 'circle 24,16 24,14'
}
printer() {
  icon "$1" -fill '#f0f0f0' -stroke '#404040' -draw 'rectangle 9,3 23,12' \
    -fill "$2" -draw 'roundrectangle 3,11 29,24 2,2' -fill white -draw 'rectangle 8,20 24,29'
}
# A maker's logo: a letter on a rounded square.
logo() {
  icon "$1" -fill "$2" -stroke '#202020' -draw 'roundrectangle 3,3 29,29 6,6' \
    -stroke none -fill white -font DejaVu-Sans-Bold -pointsize 20 -gravity center \
    -annotate +0+1 "$3"
}

server SERVER '#2fae3a'
router ROUTER '#2f7fb8'
switch SWITCH '#3a9a6a'
hub HUB '#8a6ac0'
printer PRINTER '#a0a0a0'
logo KALMO '#c83a3a' K

# Icons whose names carry a category marker of the symbol picker's pages.
monitor WS1_WS '#5a5ab0'
monitor WS2_WS '#2a8a8a'
hub HUB1_HB '#6a4aa0'
switch SWITCH1_HB '#2a7a4a'
router ROUTER1_RT '#1f5f98'
router ROUTER2_RT '#b8602f'
server SERVER1_SV '#2f7fd8'
server SERVER2_SV '#d8262a'
printer PRINTER1_OT '#c8a060'
logo LOGO1_CO '#2050a0' O
logo LOGO2_CO '#207040' V
cloud=(-fill '#e8f0ff' -stroke '#4060a0' -draw 'circle 11,18 11,11' -draw 'circle 21,17 21,9'
       -draw 'circle 16,13 16,6' -stroke none -draw 'rectangle 7,17 26,25'
       -stroke '#4060a0' -draw 'line 7,25 26,25')
icon CLOUD "${cloud[@]}"
icon WAN "${cloud[@]}"
icon SUBNET -fill '#f8f0c8' -stroke '#806020' -draw 'polygon 3,6 12,3 20,6 29,3 29,26 20,29 12,26 3,29' \
  -draw 'line 12,3 12,26' -draw 'line 20,6 20,29'
icon MAP -fill '#d8f0d0' -stroke '#307030' -draw 'polygon 3,6 12,3 20,6 29,3 29,26 20,29 12,26 3,29' \
  -draw 'line 12,3 12,26' -draw 'line 20,6 20,29'
globe() {
  icon "$1" -fill "$2" -stroke '#2050a0' -draw 'circle 16,16 16,3' \
    -draw 'ellipse 16,16 6,13 0,360' -draw 'line 3,16 29,16' -draw 'line 5,10 27,10' -draw 'line 5,22 27,22'
}
globe NET1_NET '#e0f0ff'
icon CLOUD1_NET "${cloud[@]}"
icon IP_NET -fill '#ffffff' -stroke '#2050a0' -draw 'circle 16,16 16,3' \
  -draw 'ellipse 16,16 6,13 0,360' -draw 'line 3,16 29,16' -draw 'line 5,10 27,10' -draw 'line 5,22 27,22'
icon LINE -stroke '#2050a0' -strokewidth 3 -draw 'line 5,27 27,5' \
  -fill '#2050a0' -stroke none -draw 'circle 5,27 5,24' -draw 'circle 27,5 27,2'
icon IF -fill '#303030' -stroke '#303030' -draw 'rectangle 6,8 26,24' \
  -fill '#f0d040' -stroke none -draw 'rectangle 10,12 22,20'
icon TAP -fill '#404040' -stroke none -draw 'rectangle 14,2 18,16' -fill '#e07020' -draw 'circle 16,22 16,15'
icon BUS -stroke '#303030' -strokewidth 4 -draw 'line 2,16 30,16' -strokewidth 2 \
  -draw 'line 9,16 9,26' -draw 'line 23,16 23,26' -draw 'line 16,6 16,16'
icon RING -fill none -stroke '#303030' -strokewidth 4 -draw 'circle 16,16 16,5'
ls "$out"
