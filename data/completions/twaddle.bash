# bash completion for twaddle: its options, the four styles after -s, files after -w.
_twaddle() {
  local cur prev words cword split
  _init_completion -s || return
  case $prev in
  -s | --style)
    COMPREPLY=($(compgen -W 'a b c d' -- "$cur"))
    return
    ;;
  -w | --words)
    _filedir
    return
    ;;
  --seed | -W | --width)
    return
    ;;
  esac
  $split && return
  COMPREPLY=($(compgen -W '-s --style= -W --width= -w --words= --seed= -h --help -V --version' -- "$cur"))
  [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
}
complete -F _twaddle twaddle
