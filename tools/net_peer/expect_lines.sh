# Sourced by the net_peer checks. expect FILE LINE...: the file holds these
# lines, in this order (others may come between); otherwise says which it
# lacks and sets failed=1.
expect() {
  local file=$1
  shift
  if ! awk 'BEGIN { n = ARGC - 2; for (k = 1; k <= n; k++) want[k] = ARGV[k + 1]; ARGC = 2; i = 1 }
            i <= n && $0 == want[i] { i++ }
            END { exit (i <= n) }' "$file" "$@"; then
    echo "$file lacks, in order: $*"
    failed=1
  fi
}
