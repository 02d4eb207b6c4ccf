# bash completion for pfhost, the console host of persian-fields.
# Installed as share/bash-completion/completions/pfhost, where bash-completion loads it on the
# first <Tab> after "pfhost"; or source it by hand. It completes the commands, the options, and
# the field names and units of `show -f` and `set`, which it reads from `pfhost fields` and
# `pfhost fields --settable` (with the --plugin given on the line, if any) at the moment they are
# asked for: so `set` is offered only the fields that can be set on the system it runs on. It
# needs nothing from bash-completion itself.

# _pfhost_catalogue PFHOST [PLUGIN]: prints a line for each field of the catalogue: its name, its
# units (parted by "|") and 1 for a date or time field that the plug-in marks editable, else 0, the three
# parted by the unit separator 0x1f (a tab would collapse an empty one). The table of
# `pfhost fields` is cut at the columns its header shows, since names hold spaces and commas.
_pfhost_catalogue() {
  local program=$1 plugin=$2 line header=1
  local name_at type_at units_at flags_at sort_at
  local -a command=("$program")
  [[ -n $plugin ]] && command+=(--plugin "$plugin")
  while IFS= read -r line; do
    # Each catalogue's table has a header of its own (the photo plug-in's follows the first's,
    # with columns of other widths): every header sets the columns anew.
    [[ $line =~ ^index\ +name\ +type ]] && header=1
    if ((header)); then
      # index  name  type  units  flags  sort order
      local rest=${line%%name*}
      name_at=${#rest}
      rest=${line%%type*} && type_at=${#rest}
      rest=${line%%units*} && units_at=${#rest}
      rest=${line%%flags*} && flags_at=${#rest}
      rest=${line%%sort order*} && sort_at=${#rest}
      header=0
      continue
    fi
    [[ $line == -* ]] && continue                         # the rule under the header
    local index=${line:0:name_at} name=${line:name_at:type_at-name_at}
    local type=${line:type_at:units_at-type_at} units=${line:units_at:flags_at-units_at}
    local flags=${line:flags_at:sort_at-flags_at}
    index=${index// /}
    [[ $index =~ ^[0-9]+$ ]] || continue                    # the detection string
    ((index >= 10000)) && continue                          # the comparison
    name=${name%"${name##*[! ]}"}
    units=${units%"${units##*[! ]}"}
    [[ $units == - ]] && units=
    [[ $type == *MultipleChoice* ]] && units=               # its "units" are its choices
    local editable=0
    [[ $flags == *editable* && ($type == *Date* || $type == *Time*) ]] && editable=1
    printf '%s\x1f%s\x1f%s\n' "$name" "$units" "$editable"
  done < <("${command[@]}" fields 2>/dev/null)
}

# _pfhost_reply WORD CANDIDATE...: the candidates that begin with WORD, letter case aside (pfhost
# takes names in any case), quoted for the shell where they hold spaces or commas.
_pfhost_reply() {
  local word=$1 candidate quote=
  shift
  # A word begun with a quote: match what follows it, and close it in the answer. Else drop the
  # backslashes that quote its spaces and commas.
  if [[ $word == \'* || $word == \"* ]]; then
    quote=${word:0:1}
    word=${word:1}
  else
    word=${word//\\/}
  fi
  for candidate in "$@"; do
    [[ ${candidate,,} == "${word,,}"* ]] || continue
    if [[ -n $quote ]]; then
      COMPREPLY+=("$quote$candidate$quote")
    else
      COMPREPLY+=("$(printf '%q' "$candidate")")
    fi
  done
}

# pfhost's own columns of `show -f`, from the stamps of a file (pfhost show --help).
_pfhost_stamp_columns=(creationiso creationunix creationoffset writeiso writeunix writeoffset
  accessiso accessunix accessoffset)

# _pfhost_fields PFHOST PLUGIN WORD [settable]: completes a column of `show -f` (the catalogue's
# fields and pfhost's stamp columns), or with "settable" a field that `set` can change on this
# system, as `pfhost fields --settable` names them (on Linux no creation field: no program can set
# a birth time there).
_pfhost_fields() {
  local program=$1 plugin=$2 word=$3 only=$4 name units editable
  local -a names=()
  local -a command=("$program")
  [[ -n $plugin ]] && command+=(--plugin "$plugin")
  if [[ $only == settable ]]; then
    while IFS= read -r name; do
      [[ -n $name ]] && names+=("$name")
    done < <("${command[@]}" fields --settable 2>/dev/null)
  else
    while IFS=$'\x1f' read -r name units editable; do
      names+=("$name")
    done < <(_pfhost_catalogue "$program" "$plugin")
    names+=("${_pfhost_stamp_columns[@]}")
  fi
  _pfhost_reply "$word" "${names[@]}"
}

# _pfhost_units PFHOST PLUGIN FIELD WORD: completes a unit of FIELD (named in any letter case).
_pfhost_units() {
  local program=$1 plugin=$2 field=$3 word=$4 name units editable found=
  # The whole catalogue is read: leaving early would break the pipe of the one writing it.
  while IFS=$'\x1f' read -r name units editable; do
    [[ ${name,,} == "${field,,}" ]] && found=$units
  done < <(_pfhost_catalogue "$program" "$plugin")
  local -a list=()
  [[ -n $found ]] && IFS='|' read -r -a list <<<"$found"
  _pfhost_reply "$word" "${list[@]}"
}

# _pfhost_takes_field INDEX: true when word INDEX is an option that a field follows (-f, --field,
# or the "=" of --field=).
_pfhost_takes_field() {
  local at=$1
  ((at > 0)) || return 1
  [[ ${COMP_WORDS[at]} == -f || ${COMP_WORDS[at]} == --field ]] && return 0
  [[ ${COMP_WORDS[at]} == = && ${COMP_WORDS[at - 1]} == --field ]]
}

_pfhost() {
  COMPREPLY=()
  local cword=$COMP_CWORD
  local cur=${COMP_WORDS[cword]} prev=${COMP_WORDS[cword - 1]:-}
  local program=${COMP_WORDS[0]}
  [[ $program == \~/* ]] && program=$HOME/${program#\~/}

  # The words before the current one: the global options, the command, and the command's
  # operands. bash splits words at ":" and "=", so "12:30" arrives as 12, :, 30 and
  # "--plugin=LIB" as --plugin, =, LIB: a ":" or "=" and the word after it belong to the word
  # before.
  local i=1 plugin= command= word ended=0
  local -a operands=()
  while ((i < cword)); do
    word=${COMP_WORDS[i]}
    if [[ $word == : || $word == = ]]; then
      [[ -z $command && $word == = && ${COMP_WORDS[i - 1]} == --plugin ]] && plugin=${COMP_WORDS[i + 1]:-}
      ((i += 2))
      continue
    fi
    if [[ -z $command ]]; then
      case $word in
        -p | --plugin)
          if [[ ${COMP_WORDS[i + 1]:-} != = ]]; then
            ((i + 1 < cword)) && plugin=${COMP_WORDS[i + 1]}
            ((i++))
          fi
          ;;
        -p?*) plugin=${word#-p} ;;
        -*) ;;
        *) command=$word ;;
      esac
    elif ((ended)); then
      operands+=("$word")
    else
      case $word in
        --) ended=1 ;;
        -f | --field) [[ ${COMP_WORDS[i + 1]:-} != = ]] && ((i++)) ;;  # its field
        -*) ;;
        *) operands+=("$word") ;;
      esac
    fi
    ((i++))
  done
  [[ $plugin == \~/* ]] && plugin=$HOME/${plugin#\~/}

  if [[ -z $command ]]; then
    if [[ $prev == -p || $prev == --plugin || ($prev == = && ${COMP_WORDS[cword - 2]} == --plugin) ]]; then
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -f -- "$cur"))
    elif [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W '--plugin --version --help' -- "$cur"))
    else
      COMPREPLY=($(compgen -W 'fields show set compare pairs help' -- "$cur"))
    fi
    return
  fi

  case $command in
    help)
      ((${#operands[@]} == 0)) && COMPREPLY=($(compgen -W 'fields show set compare pairs' -- "$cur"))
      return
      ;;
    fields)
      [[ $cur == -* ]] && COMPREPLY=($(compgen -W '--settable --help' -- "$cur"))
      return
      ;;
    show)
      if ((!ended)); then
        # A unit: -f FIELD:<Tab> (the current word is the colon) or -f FIELD:U<Tab>.
        if [[ $cur == : ]] && _pfhost_takes_field $((cword - 2)); then
          _pfhost_units "$program" "$plugin" "$prev" ""
          return
        fi
        if [[ $prev == : ]] && _pfhost_takes_field $((cword - 3)); then
          _pfhost_units "$program" "$plugin" "${COMP_WORDS[cword - 2]}" "$cur"
          return
        fi
        if [[ $cur == : && ${prev} == -f?* ]]; then
          _pfhost_units "$program" "$plugin" "${prev#-f}" ""
          return
        fi
        if [[ $prev == : && ${COMP_WORDS[cword - 2]} == -f?* ]]; then
          _pfhost_units "$program" "$plugin" "${COMP_WORDS[cword - 2]#-f}" "$cur"
          return
        fi
        # A field name: -f <Tab>, --field=<Tab>, -fNAME<Tab>.
        if _pfhost_takes_field $((cword - 1)); then
          _pfhost_fields "$program" "$plugin" "$cur"
          return
        fi
        if [[ $cur == -f?* ]]; then
          _pfhost_fields "$program" "$plugin" "${cur#-f}"
          local k
          for k in "${!COMPREPLY[@]}"; do COMPREPLY[k]=-f${COMPREPLY[k]}; done
          return
        fi
        if [[ $cur == -* ]]; then
          COMPREPLY=($(compgen -W '--tsv --json --raw-text --persian-digits --field --help --' -- "$cur"))
          return
        fi
      fi
      ;;
    set)
      if ((!ended)); then
        if [[ $cur == -* ]]; then
          COMPREPLY=($(compgen -W '--persian --gregorian --help --' -- "$cur"))
          return
        fi
        if ((${#operands[@]} == 0)); then
          _pfhost_fields "$program" "$plugin" "$cur" settable
          return
        fi
        ((${#operands[@]} == 1)) && return  # the value: a date or a time of day
      fi
      ;;
    pairs)
      if ((!ended)) && [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--tsv --json --orphans --help --' -- "$cur"))
        return
      fi
      ;;
    compare)
      if ((!ended)) && [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--help --' -- "$cur"))
        return
      fi
      ;;
    *)
      return  # fields takes nothing; an unknown command, nothing to offer
      ;;
  esac
  # Files and folders.
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -f -- "$cur"))
}

complete -F _pfhost pfhost pfhost.exe
