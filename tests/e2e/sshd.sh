# Sourced by the end-to-end scripts that reach a shop over SSH: a private sshd of the test's own,
# on 127.0.0.1 and a free port, with its own host key, its own configuration and one key for the
# current user, stopped when the script ends. Needs $work (pane.sh) and a cleanup hook.
#   start_sshd [CONFIG_LINE...]  the extra lines (ForceCommand, ...) end the configuration
#   ssh_options                  the client's options for this server (an array), once started
# Exits 77 (skipped) when sshd or ssh is not installed.

sshd_bin=$(command -v sshd || echo /usr/sbin/sshd)
[ -x "$sshd_bin" ] && command -v ssh >/dev/null 2>&1 ||
  { echo "openssh-server or openssh-client is not installed: end-to-end test skipped"; exit 77; }

sshd_dir=$work/sshd
free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

sshd_pid=
stop_sshd() {
  [ -n "$sshd_pid" ] || return 0
  kill "$sshd_pid" 2>/dev/null
  wait "$sshd_pid" 2>/dev/null
  sshd_pid=
}

start_sshd() {
  mkdir -p "$sshd_dir" && chmod 700 "$sshd_dir"
  ssh-keygen -q -t ed25519 -N '' -f "$sshd_dir/host_key" -C host || die "ssh-keygen failed"
  ssh-keygen -q -t ed25519 -N '' -f "$sshd_dir/user_key" -C station || die "ssh-keygen failed"
  cp "$sshd_dir/user_key.pub" "$sshd_dir/authorized_keys" && chmod 600 "$sshd_dir/authorized_keys"
  # sshd started by root checks for its privilege separation folder.
  [ "$(id -u)" -ne 0 ] || [ -d /run/sshd ] || mkdir -p -m 755 /run/sshd
  local attempt
  for attempt in 1 2 3; do
    ssh_port=$(free_port)
    {
      echo "Port $ssh_port"
      echo "ListenAddress 127.0.0.1"
      echo "HostKey $sshd_dir/host_key"
      echo "PidFile none"
      echo "AuthorizedKeysFile $sshd_dir/authorized_keys"
      echo "AllowUsers $(id -un)"
      echo "StrictModes no"
      echo "UsePAM no"
      echo "PasswordAuthentication no"
      echo "KbdInteractiveAuthentication no"
      echo "PermitRootLogin prohibit-password"
      echo "ClientAliveInterval 5"
      echo "ClientAliveCountMax 2"
      echo "Subsystem sftp internal-sftp"
      printf '%s\n' "$@"
    } > "$sshd_dir/sshd_config"
    "$sshd_bin" -t -f "$sshd_dir/sshd_config" || die "sshd refuses its configuration"
    : > "$sshd_dir/log"
    "$sshd_bin" -D -f "$sshd_dir/sshd_config" -E "$sshd_dir/log" &  # in the foreground: this script's child
    sshd_pid=$!
    local deadline=$((SECONDS + 10))
    while ((SECONDS < deadline)); do
      kill -0 "$sshd_pid" 2>/dev/null || break
      if grep -q "Server listening" "$sshd_dir/log"; then
        set_ssh_options
        return 0
      fi
      sleep 0.05
    done
    stop_sshd
  done
  die "sshd did not listen: $(cat "$sshd_dir/log")"
}

ssh_options=()
set_ssh_options() {
  ssh_options=(-F /dev/null -p "$ssh_port" -i "$sshd_dir/user_key" -o IdentitiesOnly=yes -o BatchMode=yes
               -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR)
}
