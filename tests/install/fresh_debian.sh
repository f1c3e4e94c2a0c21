#!/bin/bash
# The Debian package on a fresh Debian 12, checked by hand. NOT part of
# scripts/test.sh or CI: it downloads a whole minimal Debian 12 (about
# 250 MB from Debian's mirrors, then some 150 MB of the package's
# dependencies) and needs root, debootstrap and systemd-nspawn
# (packages debootstrap, systemd-container).
#
# What it does, each step printing "ok" or "FAIL":
#  1. builds the programs and the package (cpack -G DEB) in BUILD;
#  2. debootstraps bookworm into ROOT (outside the repository), with the
#     bookworm, bookworm-updates and bookworm-security sources of a fresh
#     install, or unpacks --base TARBALL made by an earlier run;
#  3. in a chroot, follows the README: `apt install ./build/quorix_*.deb`,
#     then checks both programs on the PATH, menu entries, icons, the unit
#     installed but not enabled, the client starting offscreen, the server
#     headless serving the load generator and the client, and SIGTERM;
#  4. boots ROOT with systemd as its PID 1 (systemd-nspawn) and checks the
#     service: enable --now, clients log in on 127.0.0.1:2004, stop saves,
#     the journal holds its lines, the state is in /var/lib/quorix-server,
#     it starts again at boot, and a purge stops it and leaves no links.
# Everything that talks runs in a network namespace of its own with only a
# loopback interface, so no traffic leaves 127.0.0.0/8.
#
# usage: sudo tests/install/fresh_debian.sh [--build DIR] [--root DIR] [--base TARBALL]
#   --build DIR      build folder (default: build)
#   --root DIR       where Debian goes (default: /var/tmp/quorix-fresh-debian);
#                    an earlier root made by this script is replaced
#   --base TARBALL   unpack this tarball of a fresh debootstrap instead of
#                    downloading; if it does not exist it is written after
#                    the download, for the next run
set -u

here=$(cd "$(dirname "$0")/../.." && pwd)
build=build
root=/var/tmp/quorix-fresh-debian
base=
while [ $# -gt 0 ]; do
    case $1 in
        --build) build=$2; shift 2 ;;
        --root) root=$2; shift 2 ;;
        --base) base=$2; shift 2 ;;
        -h|--help) sed -n '2,/^set -u/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        *) echo "unknown argument: $1 (see --help)" >&2; exit 2 ;;
    esac
done
case $build in /*) ;; *) build=$here/$build ;; esac
marker=.quorix-fresh-debian
mirror=http://deb.debian.org/debian
machine=quorix-fresh
failures=0

say() { printf '\n== %s\n' "$*"; }
die() { echo "fresh_debian: $*" >&2; exit 2; }

[ "$(id -u)" = 0 ] || die "needs root (debootstrap, chroot, systemd-nspawn)"
for tool in debootstrap systemd-nspawn unshare nsenter ip cmake cpack; do
    command -v $tool >/dev/null || die "$tool is missing (apt-get install debootstrap systemd-container iproute2)"
done
case $root/ in "$here"/*) die "ROOT must lie outside the repository" ;; esac

# Outcome lines come from the scripts run inside ROOT, too; they are
# counted from their output.
count() {
    local log=$1
    cat "$log"
    failures=$((failures + $(grep -c '^FAIL' "$log")))
}

say "1. package"
(cd "$here" && nice -n 5 cmake --build "$build" --target server quorix quorix-loadgen) >/dev/null ||
    die "build failed (configure $build first, see README)"
(cd "$build" && rm -f quorix_*.deb && nice -n 5 cpack -G DEB >/dev/null) || die "cpack failed"
deb=$(ls "$build"/quorix_*.deb) || die "no package"
echo "built $(basename "$deb")"

say "2. Debian 12 in $root"
unmount_root() {
    local mounts
    mounts=$(awk -v r="$root" '$2 == r || index($2, r "/") == 1 {print $2}' /proc/mounts | sort -r)
    for m in $mounts; do umount -l "$m"; done
}
if [ -e "$root" ]; then
    [ -e "$root/$marker" ] || die "$root exists and was not made by this script"
    unmount_root
    rm -rf "$root"
fi
mkdir -p "$root"
if [ -n "$base" ] && [ -f "$base" ]; then
    tar xzf "$base" -C "$root" || die "cannot unpack $base"
    echo "unpacked $base"
else
    # systemd and dbus are part of every real install; minbase leaves them out.
    nice -n 5 debootstrap --variant=minbase --include=systemd,systemd-sysv,dbus \
        bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
        die "debootstrap failed, see $root.debootstrap.log"
    cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
    [ -n "$base" ] && tar czf "$base" -C "$root" . && echo "saved $base"
fi
touch "$root/$marker"
mkdir -p "$root/root/build"
cp "$deb" "$root/root/build/"
# The load generator is not in the package: it is the stand-in for many clients.
cp "$build/bin/quorix-loadgen" "$root/usr/local/bin/"

say "3. install in a chroot"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"
mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cat >"$root/root/install.sh" <<'EOF'
export DEBIAN_FRONTEND=noninteractive PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
cd /root
apt-get update -q >/tmp/apt-update.log 2>&1 || { echo "FAIL apt-get update"; cat /tmp/apt-update.log; exit 1; }
# The README's step, as root (a fresh minimal system has no sudo).
if apt install -y ./build/quorix_*.deb >/tmp/apt-install.log 2>&1; then
    echo "ok   apt install ./build/quorix_*.deb: $(grep -c '^Setting up' /tmp/apt-install.log) packages set up"
else
    echo "FAIL apt install"; tail -20 /tmp/apt-install.log; exit 1
fi
origins=$(apt-cache policy $(dpkg-query -W -f '${Package} ' ) 2>/dev/null | grep -E '^ +[0-9]+ http' |
          grep -v -E 'deb.debian.org/debian(-security)? bookworm' | sort -u)
[ -z "$origins" ] && echo "ok   every package comes from Debian 12" || echo "FAIL foreign sources: $origins"
EOF
out=$(mktemp)
chroot "$root" /bin/bash /root/install.sh >"$out" 2>&1; count "$out"
rm -f "$root/etc/resolv.conf"

cat >"$root/root/chroot-checks.sh" <<'EOF'
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8
check() { local what=$1; shift; if "$@" >/dev/null 2>&1; then echo "ok   $what"; else echo "FAIL $what"; fi; }
version=$(dpkg-query -W -f '${Version}' quorix)
check "quorix --version on PATH says $version" sh -c "quorix --version | grep -qx 'quorix $version'"
check "quorix-server --version on PATH says $version" sh -c "quorix-server --version | grep -qx 'quorix-server $version'"
for f in /usr/share/applications/quorix.desktop /usr/share/applications/quorix-server.desktop \
         /usr/share/icons/hicolor/scalable/apps/quorix.svg /usr/share/icons/hicolor/scalable/apps/quorix-server.svg \
         /usr/share/man/man1/quorix.1 /usr/share/man/man1/quorix-server.1 \
         /usr/share/metainfo/org.quorix.Quorix.metainfo.xml /lib/systemd/system/quorix-server.service; do
    check "$f" test -s $f
done
check "menu entries start programs on the PATH" sh -c \
    'for f in /usr/share/applications/quorix*.desktop; do command -v $(sed -n "s/^Exec=\([^ ]*\).*/\1/p" $f) || exit 1; done'
check "the unit is installed but not enabled" sh -c '[ "$(systemctl is-enabled quorix-server 2>&1)" = disabled ]'

id tester >/dev/null 2>&1 || useradd -m tester
rm -rf /tmp/client /tmp/client-ru /tmp/server /tmp/peer; mkdir -p /tmp/server
# The client runs until the timeout ends it (status 124): it started and stayed up.
su tester -c 'cd && QT_QPA_PLATFORM=offscreen timeout 5 quorix --dir /tmp/client' >/tmp/client.out 2>&1
status=$?
[ $status = 124 ] && [ -s /tmp/client/client.ini ] && echo "ok   client runs offscreen (settings written)" ||
    { echo "FAIL client offscreen: status $status"; cat /tmp/client.out; }

# A fresh folder has no language files: the installed Russian table is used.
mkdir -p /tmp/client-ru && printf '[options]\r\nLanguage=russian.ini\r\n' >/tmp/client-ru/client.ini
chown -R tester /tmp/client-ru
su tester -c 'cd && timeout 2 quorix --headless --dir /tmp/client-ru --nick Tester --host 127.0.0.1 --port 9 </dev/null' >/tmp/client-ru.out 2>&1
check "the client finds the installed language files" grep -q 'Поиск сервера 127.0.0.1' /tmp/client-ru.out

cp /usr/share/quorix/server.ini /tmp/server/ && chown -R tester /tmp/server
su tester -c 'quorix-server --headless --dir /tmp/server </dev/null >/tmp/server.out 2>&1 & echo $! >/tmp/server.pid'
for i in $(seq 50); do grep -q ':07D4 00000000:0000 0A' /proc/net/tcp && break; sleep 0.2; done
check "headless server listens on port 2004" grep -q ':07D4 00000000:0000 0A' /proc/net/tcp
check "load generator: 3 members chat in a channel" quorix-loadgen fanout --members 3 --duration 2 --timeout 30
su tester -c 'cd && timeout 4 quorix --headless --dir /tmp/peer --host 127.0.0.1 --nick Tester </dev/null' >/tmp/peer.out 2>&1
check "the client logs in" grep -q 'Registered user "Tester"' /tmp/server.out
pid=$(cat /tmp/server.pid)
kill -TERM $pid
for i in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
check "SIGTERM ends the server" sh -c "! kill -0 $pid"
check "... after saving (Application closed)" grep -q 'Application closed' /tmp/server.out
check "... its statistics" test -s /tmp/server/users.stat
EOF
# A network namespace of its own: only lo, so nothing reaches a real network.
out=$(mktemp)
unshare --net sh -c "ip link set lo up && chroot '$root' /bin/bash /root/chroot-checks.sh" >"$out" 2>&1
count "$out"
unmount_root

say "4. the service under systemd (systemd-nspawn)"
cat >"$root/root/boot-checks.sh" <<'EOF'
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8
check() { local what=$1; shift; if "$@" >/dev/null 2>&1; then echo "ok   $what"; else echo "FAIL $what"; fi; }
listening() { for i in $(seq 50); do grep -q ':07D4 00000000:0000 0A' /proc/net/tcp && return 0; sleep 0.2; done; return 1; }
state=/var/lib/quorix-server
case $1 in
first-boot)
    check "systemd runs as PID 1 ($(systemctl is-system-running))" sh -c '[ "$(cat /proc/1/comm)" = systemd ]'
    check "the service is not enabled after install" sh -c '[ "$(systemctl is-enabled quorix-server)" = disabled ]'
    check "systemctl enable --now quorix-server" systemctl enable --now quorix-server
    check "it listens on port 2004" listening
    check "20 clients log in on 127.0.0.1" quorix-loadgen login --clients 20 --timeout 30
    rm -rf /tmp/peer
    su tester -c 'cd && timeout 4 quorix --headless --dir /tmp/peer --host 127.0.0.1 --nick Tester </dev/null' >/dev/null 2>&1
    check "the client logs in" sh -c 'journalctl -u quorix-server | grep -q "Registered user \"Tester\""'
    check "systemctl stop quorix-server" systemctl stop quorix-server
    systemctl show quorix-server -p Result -p ExecMainStatus -p ActiveState | sed 's/^/     /'
    check "... stopped cleanly" sh -c '[ "$(systemctl show -P Result quorix-server)" = success ] &&
                                      [ "$(systemctl show -P ExecMainStatus quorix-server)" = 0 ]'
    check "... after saving (journal: Application closed)" sh -c 'journalctl -u quorix-server | grep -q "Application closed"'
    for f in server.ini users.stat '$server$.log'; do check "state: $state/$f" test -s "$state/$f"; done
    check "state folder owned by the service's own user" sh -c "[ \$(stat -c %u $state/) -ne 0 ]"
    systemd-analyze security quorix-server 2>/dev/null | tail -1 | sed 's/^/     /'
    echo "     journal:"; journalctl -u quorix-server --no-pager | grep -v 'User "lg' | tail -12 | sed 's/^/     /'
    ;;
second-boot)
    check "enabled: running after a boot" sh -c '[ "$(systemctl is-active quorix-server)" = active ]'
    check "... and listening" listening
    DEBIAN_FRONTEND=noninteractive apt-get purge -y quorix >/tmp/purge.log 2>&1
    check "apt-get purge quorix" sh -c '! dpkg -s quorix'
    check "... stopped the server" sh -c '! pidof quorix-server'
    check "... removed the unit" sh -c '! test -e /lib/systemd/system/quorix-server.service'
    check "... left no enable link" sh -c '! ls /etc/systemd/system/*.wants/quorix-server.service'
    check "... kept the state folder" test -s $state/users.stat
    ;;
esac
EOF

boot() {
    # --register/--keep-unit: no machine manager needed on the host.
    systemd-nspawn -D "$root" -b -M $machine --private-network --register=no --keep-unit \
        --console=pipe >"$root.boot.log" 2>&1 </dev/null &
    nspawn=$!
    init=
    for i in $(seq 100); do
        init=$(ps -o pid= --ppid $nspawn | tr -d ' ' | head -1)
        [ -n "$init" ] && [ "$(cat /proc/$init/comm 2>/dev/null)" = systemd ] && break
        init=
        sleep 0.2
    done
    [ -n "$init" ] || { echo "FAIL systemd-nspawn did not boot:"; cat "$root.boot.log"; return 1; }
    # The bus comes up a moment after systemd itself.
    local state=
    for i in $(seq 300); do
        state=$(inside systemctl is-system-running 2>/dev/null)
        case $state in running|degraded) return 0 ;; esac
        sleep 0.2
    done
    echo "FAIL the container did not finish booting ($state)"
    halt
    return 1
}
inside() { nsenter -t "$init" -a env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }
halt() {
    inside systemctl poweroff >/dev/null 2>&1
    for i in $(seq 100); do kill -0 $nspawn 2>/dev/null || return 0; sleep 0.2; done
    kill $nspawn
    wait $nspawn
}

for phase in first-boot second-boot; do
    if boot; then
        out=$(mktemp)
        inside /bin/bash /root/boot-checks.sh $phase >"$out" 2>&1
        count "$out"
        halt
    else
        failures=$((failures + 1))
    fi
done

say "done: $failures failed"
[ $failures = 0 ]
