# fish completion for sorvane. Commands and each command's options come from the tool's
# own help, as in the bash completion, so that they cannot drift from it.

# The command on the line so far, skipping the options and their values.
function __sorvane_command
    set -l words (commandline -opc)
    set -e words[1]
    while set -q words[1]
        switch $words[1]
            case --key-env --key-file --kdf-cost --output -o --output-dir -O --jobs -j --to --to-file --identity -i
                set -e words[1]
            case '-*'
            case '*'
                echo $words[1]
                return
        end
        set -e words[1]
    end
end

function __sorvane_commands
    sorvane --help 2>/dev/null | string replace -rf '^  ([a-z][a-z-]*) .*' '$1'
end

function __sorvane_options
    set -l command (__sorvane_command)
    if test -z "$command" -o "$command" = help
        sorvane --help 2>/dev/null
    else
        sorvane help $command 2>/dev/null
        echo '  --help'
    end | string replace -rf '^  (-[a-zA-Z], )?(--[a-z0-9-]+).*' '$2'
end

function __sorvane_command_in
    contains -- (__sorvane_command) $argv
end

function __sorvane_takes_files
    string match -qr -- '-file$|^reencrypt$|^upgrade$|^keygen$|^protect$|^unprotect$' (__sorvane_command)
end

# Whether the last word is one of the options given.
function __sorvane_after
    contains -- (commandline -opc)[-1] $argv
end

set -l value_options --key-env --key-file --kdf-cost -o --output -O --output-dir -j --jobs --to --to-file --identity -i
complete -c sorvane -f
complete -c sorvane -n "test -z \"\$(__sorvane_command)\"; and not __sorvane_after $value_options" \
    -a 'help (__sorvane_commands)'
complete -c sorvane -n '__sorvane_command_in help' -a '(__sorvane_commands)'
complete -c sorvane -n "__sorvane_takes_files; and not __sorvane_after $value_options" -F
complete -c sorvane -n 'string match -q -- "-*" (commandline -ct)' -a '(__sorvane_options)'
complete -c sorvane -n '__sorvane_after --key-env' -x -a '(set -xn)'
complete -c sorvane -n '__sorvane_after --key-file -o --output --to-file --identity -i' -F
complete -c sorvane -n '__sorvane_after --to' -x
complete -c sorvane -n '__sorvane_after --kdf-cost' -x -a '(seq 10 18)'
complete -c sorvane -n '__sorvane_after -O --output-dir' -x -a '(__fish_complete_directories)'
