# bash completion for sorvane. Commands and each command's options come from the tool's
# own help, so that they cannot drift from it.
_sorvane_commands() { "$1" --help 2>/dev/null | sed -nE '/^Commands:/,/^$/s/^  ([a-z-]+) .*/\1/p'; }
_sorvane_options() { "$@" 2>/dev/null | sed -nE 's/^  (-[a-zA-Z], )?(--[a-z0-9-]+).*/\2/p'; }

_sorvane()
{
    local current=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD-1]}
    local tool=${COMP_WORDS[0]} command="" i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --key-env|--key-file|--kdf-cost|--output|-o|--output-dir|-O|--jobs|-j|--to|--to-file|--identity|-i) ((i++)) ;;
            -*) ;;
            *) command=${COMP_WORDS[i]}; break ;;
        esac
    done

    local words
    case $previous in
        --key-env) COMPREPLY=($(compgen -e -- "$current")); return ;;
        --key-file|--output|-o|--to-file|--identity|-i) COMPREPLY=($(compgen -f -- "$current")); return ;;
        --kdf-cost) COMPREPLY=($(compgen -W "$(seq 10 18)" -- "$current")); return ;;
        --output-dir|-O) COMPREPLY=($(compgen -d -- "$current")); return ;;
        --jobs|-j|--to) COMPREPLY=(); return ;;
    esac
    if [[ $current == -* ]]; then
        if [[ -z $command || $command == help ]]; then
            words=$(_sorvane_options "$tool" --help)
        else
            words="$(_sorvane_options "$tool" help "$command") --help"
        fi
    elif [[ -z $command ]]; then
        words="help $(_sorvane_commands "$tool")"
    elif [[ $command == help ]]; then
        words=$(_sorvane_commands "$tool")
    elif [[ $command == *-file || $command == reencrypt || $command == upgrade || $command == keygen || $command == protect || $command == unprotect ]]; then
        COMPREPLY=($(compgen -f -- "$current"))
        return
    fi
    COMPREPLY=($(compgen -W "$words" -- "$current"))
}
complete -o filenames -F _sorvane sorvane
