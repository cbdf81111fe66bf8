#!/bin/sh
# Makes a.img, the diskette of a new prefix: a 1.44 MB FAT12 volume labelled WORKDISK with the files of
# resources/diskette, stamped with the times below in the default machine's zone, after which OLDPLAN.TXT
# and LETTERS\DRAFT.TXT are deleted: their entries and data stay on the disk for the undelete tools.
# Usage: make_diskette.sh MKFS_FAT SOURCE_DIR IMAGE
set -eu
mkfs_fat=$1 source=$2 image=$3

export TZ=PST8PDT MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name and time of each file, in the order they are copied (which is the order of their clusters)
files='README.TXT|1994-06-14 16:20:00
OLDPLAN.TXT|1994-05-30 09:05:00
BUDGET.CSV|1994-06-13 11:42:10
LETTERS/DRAFT.TXT|1994-06-07 17:45:00
LETTERS/MEMO.TXT|1994-06-10 10:15:00
LETTERS/THANKS.TXT|1994-06-08 14:02:30'

mkdir "$work/LETTERS"
touch -d '1994-06-01 08:30:00' "$work/LETTERS"
"$mkfs_fat" -C --invariant -i 19940615 -n WORKDISK "$work/a.img" 1440 >/dev/null
mcopy -s -m -i "$work/a.img" "$work/LETTERS" ::/
echo "$files" | while IFS='|' read -r name time; do
    cp "$source/$name" "$work/copy"
    touch -d "$time" "$work/copy"
    mcopy -m -i "$work/a.img" "$work/copy" "::/$name"
done
mdel -i "$work/a.img" ::/OLDPLAN.TXT ::/LETTERS/DRAFT.TXT

mkdir -p "$(dirname "$image")"
mv "$work/a.img" "$image"
