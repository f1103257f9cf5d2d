#!/usr/bin/env bash
# The Debian package: CPack makes it from the build, with stripped programs and the
# libraries dpkg-shlibdeps found as dependencies; apt-get installs it; both installed
# programs answer --version, the installed tonvale-cli analyses the installed example
# score as the built one does; apt-get removes it again. Skipped (status 77) where
# packages cannot be installed: without root or without apt-get.
# Usage: package_test.sh BUILD_DIR VERSION BUILT_TONVALE_CLI [PYTHON_MODULE_DIR]
# PYTHON_MODULE_DIR, where the build has the module: its folder below the prefix.
build=$1
version=$2
built_cli=$3
module_dir=${4:-}
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if [[ $(id -u) -ne 0 ]]; then
    echo "skipped: installing the package needs root"
    exit 77
fi
if ! command -v apt-get >/dev/null; then
    echo "skipped: no apt-get to install the package with"
    exit 77
fi

installed() {
    dpkg-query -W -f='${Status}' tonvale 2>/dev/null | grep -q "install ok installed"
}

# One test run at a time on this machine installs and removes the package.
exec 9>/tmp/tonvale-package-test.lock
flock 9
if installed; then
    echo "skipped: a tonvale package is installed already, and the test leaves it alone"
    exit 77
fi

work=$(mktemp -d)
we_installed=false
cleanup() {
    if $we_installed && installed; then
        apt-get remove -y -o DPkg::Lock::Timeout=300 tonvale >/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    fail "cpack -G DEB failed"
    exit 1
fi
debs=("$work"/tonvale_*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
    fail "cpack made no single tonvale_*.deb: ${debs[*]}"
    exit 1
fi
deb=${debs[0]}

# Its fields and files.
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] ||
    fail "the package's version is $(dpkg-deb -f "$deb" Version), not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for dependency in libqt6widgets6 libqt6svg6 libpugixml1v5 libzip4 libxlsxwriter4 libc6 qt6-qpa-plugins; do
    grep -qE "(^|, )$dependency( |,|$)" <<<"$depends" ||
        fail "the package does not depend on $dependency: $depends"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/tonvale ./usr/bin/tonvale-cli ./usr/share/man/man1/tonvale.1.gz \
    ./usr/share/man/man1/tonvale-cli.1.gz ./usr/share/bash-completion/completions/tonvale-cli \
    ./usr/share/applications/tonvale.desktop \
    ./usr/share/metainfo/io.github.tonvale.Tonvale.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/tonvale.svg \
    ./usr/share/icons/hicolor/48x48/apps/tonvale.png \
    ./usr/share/tonvale/assets/fonts/DejaVuSans.ttf \
    ./usr/share/tonvale/assets/examples/chopin-prelude.musicxml; do
    grep -qx "$file" <<<"$contents" || fail "the package lacks $file"
done
dpkg-deb -x "$deb" "$work/unpacked"
for program in tonvale tonvale-cli; do
    sections=$(readelf -S -W "$work/unpacked/usr/bin/$program")
    grep -qE '\.(symtab|debug_info) ' <<<"$sections" && fail "$program is not stripped"
done

# Installed, run and removed.
if ! apt-get install -y -o DPkg::Lock::Timeout=300 "$deb" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    fail "apt-get install $deb failed"
    exit 1
fi
we_installed=true
installed || fail "dpkg does not list tonvale as installed"
got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/tonvale --version)
[[ $got == "tonvale $version" ]] || fail "the installed tonvale --version says: $got"
got=$(/usr/bin/tonvale-cli --version)
[[ $got == "tonvale-cli $version" ]] || fail "the installed tonvale-cli --version says: $got"
example=/usr/share/tonvale/assets/examples/chopin-prelude.musicxml
if /usr/bin/tonvale-cli analyze "$example" --listing "$work/installed.txt" \
    --review "$work/installed-review.txt"; then
    "$built_cli" analyze "$example" --listing "$work/built.txt" --review "$work/built-review.txt"
    [[ -s $work/installed.txt ]] || fail "the installed tonvale-cli listed nothing"
    cmp -s "$work/installed.txt" "$work/built.txt" ||
        fail "the installed tonvale-cli lists the example otherwise than the built one"
    cmp -s "$work/installed-review.txt" "$work/built-review.txt" ||
        fail "the installed tonvale-cli reviews the example otherwise than the built one"
else
    fail "the installed tonvale-cli could not analyse $example"
fi
# The Python module, where the build has one: imported by Debian's python3 from where the
# package put it, away from the build folder.
if [[ -n $module_dir ]]; then
    grep -qx "./usr/$module_dir/tonvale/__init__.py" <<<"$contents" ||
        fail "the package lacks the Python module in /usr/$module_dir/tonvale"
    got=$(cd / && env -u PYTHONPATH /usr/bin/python3 -c \
        "import tonvale; print(tonvale.analyze('$example').listing, end='')" 2>&1)
    [[ $got == "$(cat "$work/built.txt")" ]] ||
        fail "the installed module does not list the example as the built CLI does: $got"
fi
[[ $(man -w tonvale-cli) == /usr/share/man/man1/tonvale-cli.1.gz ]] ||
    fail "man does not find the installed tonvale-cli(1): $(man -w tonvale-cli 2>&1)"

if ! apt-get remove -y -o DPkg::Lock::Timeout=300 tonvale >"$work/remove.log" 2>&1; then
    cat "$work/remove.log"
    fail "apt-get remove tonvale failed"
fi
installed && fail "tonvale is still installed after apt-get remove"
[[ -e /usr/bin/tonvale-cli ]] && fail "/usr/bin/tonvale-cli is left after apt-get remove"

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "the package installs, runs and is removed again"
