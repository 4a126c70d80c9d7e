#!/usr/bin/env bash
# Builds the Debian package from a stripped Release build of the two
# programs (never the sanitizer build) and checks it: the files it installs,
# lintian without errors, and the unpacked tidemark-feed running.
# Usage: scripts/package.sh [BUILD_DIR]   (default build-package)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
fail() { echo "package: $*" >&2; exit 1; }

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# Debian's hardening flags (stack protector, fortified functions, full RELRO
# and immediate binding), as dpkg-buildflags gives them to every package; no
# debugging information, as the binaries are stripped.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS | sed 's/\(^\| \)-g\( \|$\)/ /')"
ldflags=$(dpkg-buildflags --get LDFLAGS)
# Only what the package holds is built; installing builds nothing more.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIDEMARK_BUILD_TESTS=OFF \
      -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
      -DTIDEMARK_BUILD_BENCH=OFF -DTIDEMARK_BUILD_FUZZ=OFF -DTIDEMARK_SANITIZE=OFF \
      -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "${launcher[@]}" >/dev/null
cmake --build "$build" --target tidemark-events tidemark-feed tidemark-man tidemark-changelog
rm -f "$build"/tidemark-events_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/tidemark-events_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no tidemark-events_*.deb"
deb=${debs[0]}
version=$(dpkg-deb --field "$deb" Version)
echo "package: $deb"

# The installed files, each where a Debian desktop looks for it.
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
expected=(./usr/bin/tidemark-events ./usr/bin/tidemark-feed
          ./usr/share/applications/tidemark-events.desktop
          ./usr/share/metainfo/tidemark-events.metainfo.xml
          ./usr/share/man/man1/tidemark-events.1.gz ./usr/share/man/man1/tidemark-feed.1.gz
          ./usr/share/doc/tidemark-events/copyright ./usr/share/doc/tidemark-events/changelog.gz)
for size in 16 24 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/tidemark-events.png")
done
for path in "${expected[@]}"; do
    grep -qxF "$path" <<<"$contents" || fail "not in the package: $path"
done
if grep -q 'lintian/overrides' <<<"$contents"; then fail "the package carries lintian overrides"; fi

# Control fields: our maintainer, and dependencies that dpkg-shlibdeps found.
maintainer=$(dpkg-deb --field "$deb" Maintainer)
[[ $maintainer == "Tidemark Events developers <"*"@"*">" ]] || fail "maintainer is \"$maintainer\""
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libssl3 libical3; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

# lintian: no errors. Its warnings and notes are printed for the record.
lintian_out=$(lintian --tag-display-limit 0 "$deb" 2>&1) || true
[ -z "$lintian_out" ] || printf '%s\n' "$lintian_out"
if grep -q '^E: ' <<<"$lintian_out"; then fail "lintian reports errors"; fi
if grep -q '^O: ' <<<"$lintian_out"; then fail "lintian tags are overridden"; fi

# Unpacked anywhere, the tool runs: stripped, and its libraries are found.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
for program in tidemark-events tidemark-feed; do
    file "$scratch/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done
[ "$("$scratch/usr/bin/tidemark-feed" --version)" = "tidemark-feed $version" ] || fail "tidemark-feed --version"
rows=$("$scratch/usr/bin/tidemark-feed" --now 2025-01-01T00:00:00Z samples/forex.xml | wc -l)
[ "$rows" -gt 10 ] || fail "the unpacked tidemark-feed listed $rows lines of samples/forex.xml"
echo "package: checked ($(grep -c . <<<"$contents") entries, lintian without errors)"
