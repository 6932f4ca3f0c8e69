# fish completion for twaddle: its options, the four styles after -s, files after -w.
complete -c twaddle -f
complete -c twaddle -s s -l style -x -a 'a\t"Center City (offensive words)" b\t"Vulgar (offensive words)" c\tNerd d\tCustom' -d 'Tell one story of the style and exit'
complete -c twaddle -s w -l words -r -F -d 'Take the custom words from a file'
complete -c twaddle -l seed -x -d 'Seed the random choice of words (0 to 65535)'
complete -c twaddle -s W -l width -x -d 'With -s, break the story to that many columns (0: one line)'
complete -c twaddle -s h -l help -d 'Show the usage and exit'
complete -c twaddle -s V -l version -d 'Show the version and exit'
