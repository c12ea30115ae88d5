#!/bin/sh
# Installs what building, running and testing Tessivo needs on Debian 12 (run as root).
set -e
PACKAGES="cmake g++ ninja-build ccache qt6-base-dev qt6-multimedia-dev libqt6dbus6 ffmpeg \
gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav \
xvfb xauth imagemagick dbus-daemon x11-utils fonts-liberation2 python3-dbusmock \
clang libclang-rt-14-dev lld desktop-file-utils appstream xdotool openbox \
libavformat-dev libavcodec-dev libavutil-dev pkg-config groff-base \
dpkg-dev binutils lintian qt6-wayland weston dbus-bin at-spi2-core python3-pyatspi gir1.2-atspi-2.0 \
qt6-tools-dev qt6-l10n-tools qt6-translations-l10n"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y --no-install-recommends $missing
fi
