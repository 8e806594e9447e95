# A test boot of the Win32 test machine, run by its init: mounts the host's folders at
# their own paths, each with a writable layer that stays in the machine, then runs the
# build tree's 32-bit tests of one label (/job/label, win32-vm when missing) with ctest
# on one virtual display.
set -uo pipefail
while read -r tag path; do
  lower=/var/lib/sorvane/shares/$tag
  mkdir -p "$lower" "$lower.upper" "$lower.work" "$path"
  mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=1048576,cache=loose "$tag" "$lower" &&
    mount -t overlay overlay -o "lowerdir=$lower,upperdir=$lower.upper,workdir=$lower.work" "$path" ||
    { echo "win32-vm: cannot mount $path"; exit 1; }
done </job/shares

export SORVANE_WINEPREFIX=/var/lib/sorvane/wineprefix
# Wine names host files in the locale's encoding: without UTF-8 it cannot make
# files with names outside ASCII.
export LANG=C.UTF-8
# Large test files go to the job folder, the host's, since this machine's disk is small.
export SORVANE_LARGE_FILE_DIR=Z:/job
label=$(cat /job/label 2>/dev/null || echo win32-vm)
# The crypto path this boot's processor model must start on, when the host named one.
[ -s /job/expected-crypto-path ] && export SORVANE_EXPECTED_CRYPTO_PATH=$(cat /job/expected-crypto-path)
build=$(cat /job/build)
# The native tools the script clients cross-check with, when the host named them.
[ -s /job/native-cli ] && export SORVANE_NATIVE_CLI=$(cat /job/native-cli)
[ -s /job/native-format2-driver ] && export SORVANE_NATIVE_FORMAT2_DRIVER=$(cat /job/native-format2-driver)
echo "win32-vm: $(uname -r), $(wine --version 2>/dev/null), $(nproc) CPU"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$build" -L "^$label\$" --output-on-failure --output-junit /job/win32-vm.xml
